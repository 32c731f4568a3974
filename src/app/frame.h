// The frame: every wait runs one through WaitFrame. It pumps the window messages (the menu's
// dialogs run nested in that pump, and F12 quits there once they are answered), turns a menu
// request into a ScriptException, takes the input snapshot and runs the task layers around the
// scene's update and draw.
#pragma once
#include <cstdint>

#include "base/error.h"
#include "base/frame_wait.h"
#include "base/input.h"
#include "platform/rect.h"

// What the frame updates and draws: the world root with the buffered screen under it. The scene
// implements it; the frame-skip values are the screen's reload value and counter.
class FrameScene {
 public:
  virtual ~FrameScene() = default;
  virtual void Update() = 0;
  // Draws the tree; answers whether the screen rendered (was not skipped).
  virtual bool Draw() = 0;
  virtual int32_t SkipReload() const = 0;
  virtual int32_t SkipCounter() const = 0;
  virtual void SetSkip(int32_t reload, int32_t counter) = 0;
  // Draws rect (client coordinates) again at once, as the window's paint asks.
  virtual void Repaint(const Rect& rect) = 0;
};

// What the frames of one application share, and the frame wait the lower layers are given. The
// application object owns it and installs it; until one is installed no frames run, and the quit
// and activation flags are read from a state of their own.
struct FrameState final : FrameWait {
  // WaitFrame's frame: the worker threads' turn first, then DoFrame on the main thread.
  int32_t RunFrame() override;
  void PostMenuRequest(MenuRequest request) override { menuRequest = request; }
  const InputSnapshot& Snapshot() const override;

  MenuRequest menuRequest = MenuRequest::None;
  bool quitConfirmed = false;   // the player confirmed closing the window; never cleared
  bool quitKeyPressed = false;  // F12 was seen down; never cleared
  bool quitRaised = false;      // a pump has raised the quit; what the ending shows answers as usual
  bool appActive = true;
  int32_t drawSuspendCount = 0;  // while non-zero frames run without drawing
  FrameScene* scene = nullptr;
  uint32_t frameCount = 0;  // counted by the frame counter task
  Input input;              // the devices the window feeds, and the snapshot each frame takes

 private:
  // One frame of this state: its pump, its menu request, its snapshot, then the task layers.
  void DoFrame();
};

// However the frame skip is set or measured, at least one frame in this many is drawn: a setting
// from the file beyond it (300, 2147483647) would leave the screen blank for good.
inline constexpr int32_t kMaxFrameSkip = 16;
// The screen's reload value for a frame-skip setting at start-up: N draws one frame in N (at most
// kMaxFrameSkip), 0 (automatic) starts at 1 until the first drawing is measured.
int32_t FrameSkipReload(int32_t setting);

// Installs the state as the frame wait too; null goes back to the frames' own state, with no frame
// wait.
void InstallFrameState(FrameState* state);
FrameState& CurrentFrameState();

void SetFrameScene(FrameScene* scene);
FrameScene* CurrentFrameScene();

// For the nested loops of boxes and dialogs: a quit was asked for (F12 down now, the close box
// confirmed, a signal) that no pump has raised yet; the loop ends so that the pump can.
bool QuitPending();
// A quit was asked for: the game is ending.
bool QuitUnderway();

void PumpMessages();
// What a run of commands without a frame gets (base/idle_pump.h): the messages pumped, a quit (F12
// too) raised and a menu request turned into its ScriptException, no input snapshot and no drawing.
void IdlePump();
int32_t WaitFrameSkip();
int32_t WaitFrameUnskip();

// Runs fn, ignoring a scenario request raised while no story pass runs (Ctrl+Z answered yes during
// the brand logo): there is no scenario to unwind.
template <typename Fn>
void IgnoreScriptRequests(Fn&& fn) {
  try {
    fn();
  } catch (const ScriptException&) {
  }
}

// The one task of layer 15: counts frames in the current frame state.
int32_t FrameCounterTask(struct ACT* node, uint32_t message, intptr_t a, intptr_t b);
uint32_t FrameCount();
