// The nested loops of message boxes and dialogs over the game window: each runs its body's ImGui
// passes, one a frame of the window, until the body is done, the scripted input runs out or the
// program is asked to end; the window is disabled meanwhile. Also the dialog host the game's dialogs
// run in, and what the host notes of a dialog as drawn.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/rect.h"

class Dialog;
class DialogHost;
class WindowMessages;
class WindowPresenter;
struct SDL_Texture;

// One pass of a nested loop's ImGui content.
class ModalBody {
 public:
  virtual ~ModalBody() = default;
  // Draws this pass (ImGui calls); answers true when the loop is over.
  virtual bool Frame() = 0;
  // The scripted input ran out while the loop waited: end with the answer of closing.
  virtual void Abandon() = 0;
  // Runs after each pass, outside the ImGui frame (where a nested box may run); answers true when
  // the loop is over.
  virtual bool AfterFrame() { return false; }
  // Draws the body inert behind a nested loop's content.
  virtual void DrawBehind() {}
  // The program was asked to end: end with the answer that changes nothing.
  virtual void Interrupt() { Abandon(); }
};

// A group box of a dialog as last drawn, in client coordinates: the frame (its top line at the
// caption's middle), the caption, and the stretch of the top line left open for the caption.
struct DialogGroupBox {
  Rect frame;
  Rect caption;
  int gapLeft, gapRight;
};

class ModalLoop {
 public:
  // A frame of the window with the pass of this body (null: none); answers the pass's answer.
  using WindowFrame = std::function<bool(ModalBody* body)>;
  ModalLoop(WindowPresenter& screen, WindowMessages& messages, WindowFrame frame);
  ModalLoop(const ModalLoop&) = delete;
  ModalLoop& operator=(const ModalLoop&) = delete;

  // Runs body in a nested loop over the game window until it is done. Window messages other than
  // activation, paint and pointer moves are dropped meanwhile (the window is disabled); the close
  // button is handed to the window between the loop's passes, or after the loop when it came in the
  // last one. A quit signal, or the quit check answering true, interrupts the body.
  void RunModal(ModalBody& body);
  bool InModalLoop() const { return !running_.empty(); }
  // What the nested loops ask besides the quit signal (null: nothing).
  void SetQuitCheck(bool (*check)()) { quitCheck_ = check; }

  // The host modal dialogs run in; null (the start) runs none.
  void SetDialogHost(DialogHost* host) { dialogHost_ = host; }
  // Runs the dialog in the host; without a host it answers the dialog's close result.
  int RunDialog(Dialog& dialog);

  // For the dialog host: forgets the control rectangles and group boxes, notes one (window
  // coordinates; NoteDialogGroup's too), and uploads a picture (0xAARRGGBB words, top row first)
  // into the renderer's texture of that id, answering it as an ImGui texture (null without a
  // renderer).
  void ClearDialogRects();
  void NoteDialogRect(int id, int part, float left, float top, float right, float bottom);
  void NoteDialogGroup(const Rect& frame, const Rect& caption, int gapLeft, int gapRight);
  void* DialogTexture(int id, const uint32_t* pixels, int width, int height);

  // For the window's other parts.
  // The running loops' bodies, innermost last.
  const std::vector<ModalBody*>& Running() const { return running_; }
  // The renderer goes: the dialogs' textures with it.
  void ForgetTextures();

 private:
  friend class WindowProbe;

  void Loop(ModalBody& body, const std::function<bool()>& pass);

  WindowPresenter& screen_;
  WindowMessages& messages_;
  WindowFrame frame_;
  DialogHost* dialogHost_ = nullptr;
  bool (*quitCheck_)() = nullptr;
  std::vector<ModalBody*> running_;
  std::map<std::pair<int, int>, Rect> dialogRects_;
  std::vector<DialogGroupBox> dialogGroups_;
  std::map<int, SDL_Texture*> dialogTextures_;
};
