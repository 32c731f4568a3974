// The game window's input and messages: SDL's events, or a test's scripted input in their place,
// go to the input device, to ImGui and to the queue of window messages the game's window procedure
// reads. While a nested loop disables the window only activation, paint and pointer moves reach
// the procedure, at once, and a close waits for the loop.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>

#include "platform/window_message.h"

class ImGuiLayer;
class InputDevice;
class InputScript;
class MenuBar;
class WindowPresenter;
struct ScriptedEvent;
struct SDL_KeyboardEvent;
union SDL_Event;

class WindowMessages {
 public:
  WindowMessages(WindowPresenter& screen, ImGuiLayer& imgui, MenuBar& bar);
  ~WindowMessages();
  WindowMessages(const WindowMessages&) = delete;
  WindowMessages& operator=(const WindowMessages&) = delete;

  bool PeekMessage(WindowMessage* out);
  intptr_t SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
  void PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
  // What a window does with a message nobody handled.
  intptr_t DefaultHandler(uint32_t message, uintptr_t wParam, intptr_t lParam);

  // While a script is set the window reads it instead of SDL's event queue; null removes it.
  void SetInputScript(InputScript* script) { inputScript_ = script; }
  InputScript* GetInputScript() const { return inputScript_; }
  // The device the window's keyboard and mouse events go to (Create resets it); null: none.
  void SetInputDevice(InputDevice* device) { device_ = device; }

  // For the window's other parts.
  // The window opened with this procedure, or closed: nothing queued, nothing held back, no key,
  // button or pointer state left for the next window.
  void Open(WindowProcedure* procedure);
  void Close();
  // The window opened: the device starts afresh.
  void ResetDevice();
  // Takes the events available now (the script's next batch when takeBatch, or SDL's queue).
  // Answers false when events were held back for the next ImGui frame.
  bool Consume(bool takeBatch);
  // Waits for SDL's next event, at most timeoutMs, and holds it for Consume.
  void AwaitEvent(uint32_t timeoutMs);
  bool HasDeferred() const;
  // Whether the last batch taken from the script held events.
  bool BatchHadEvents() const { return batchHadEvents_; }
  // Under the virtual clock each pump advances it by the step (ms).
  void SetPumpStep(uint32_t ms) { pumpStep_ = ms; }
  void StepVirtualClock();
  // Under a nested loop the window is disabled. Enabled again, it queues a close that came in the
  // loop's last pass, for the pump to dispatch as any other.
  void SetEnabled(bool enabled);
  // The close button pressed while the window was disabled goes to the procedure now.
  void HandPendingClose();
  // After an ImGui frame: what it saw is no longer held back, and the device learns whether the
  // pointer is the game's.
  void AfterFrame();
  // After a nested loop: the pointer is the game's again at once (ImGui counts it over the loop's
  // window until its next frame).
  void ReleasePointer() { wantMouse_ = false; }
  // The whole picture must come again (a new texture, or its pixels lost): the game repaints it.
  void RequestRepaint();

 private:
  struct Deferred;

  void Post(uint32_t message, uintptr_t wParam, intptr_t lParam);
  bool PointerOverGame() const;
  void UpdatePointer();
  bool MenuOpen() const;
  void PointerMessages();
  bool Accelerate(const SDL_KeyboardEvent& key);
  bool Process(const SDL_Event& e);
  SDL_Event FromScript(const ScriptedEvent& s, uint16_t* mods);

  WindowPresenter& screen_;
  ImGuiLayer& imgui_;
  MenuBar& bar_;
  WindowProcedure* procedure_ = nullptr;
  InputScript* inputScript_ = nullptr;
  InputDevice* device_ = nullptr;
  std::deque<WindowMessage> messages_;
  std::unique_ptr<Deferred> deferred_;  // events held back until ImGui has seen the frame before them
  uint32_t pumpStep_ = 17;
  bool enabled_ = true;
  // The close button under a nested loop, handled by the loop between its passes, or queued when the
  // loop ends first.
  bool closePending_ = false;
  bool pointerInWindow_ = false;
  int windowX_ = 0, windowY_ = 0;  // the pointer, window coordinates
  bool wantMouse_ = false;
  bool buttonSeen_[5] = {};    // a press ImGui has not had a frame for yet
  bool keySeen_[512] = {};     // likewise for keys, by scancode
  bool pointerMoved_ = false;  // the pointer moved since ImGui's last frame
  uint16_t scriptedMods_ = 0;
  bool batchHadEvents_ = false;
};
