// A scripted input source for tests: batches of events, one batch handed to the window at each
// message pump in place of SDL's own events. Keys are the system's key codes, positions are client
// coordinates; the window turns them into the same device state and messages as live input.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

struct ScriptedEvent {
  enum Kind { kKeyDown, kKeyUp, kMove, kButtonDown, kButtonUp, kWheel, kText, kClose, kFocus, kBlur, kLeave, kExpose };
  Kind kind;
  int32_t a = 0;     // key code, button index (0 left, 1 right, 2 middle), x, wheel notches
  int32_t b = 0;     // y
  std::string text;  // UTF-8 typed text
};

class InputScript {
 public:
  // The events added from here on arrive at the next pump after the ones added so far.
  InputScript& NextPump();
  // The events added from here on arrive n pumps later.
  InputScript& Idle(int pumps);
  InputScript& KeyDown(int keyCode) { return Add(ScriptedEvent::kKeyDown, keyCode); }
  InputScript& KeyUp(int keyCode) { return Add(ScriptedEvent::kKeyUp, keyCode); }
  InputScript& MoveTo(int32_t x, int32_t y) { return Add(ScriptedEvent::kMove, x, y); }
  InputScript& ButtonDown(int button) { return Add(ScriptedEvent::kButtonDown, button); }
  InputScript& ButtonUp(int button) { return Add(ScriptedEvent::kButtonUp, button); }
  InputScript& Wheel(int32_t notches) { return Add(ScriptedEvent::kWheel, notches); }
  InputScript& Type(std::string utf8) { return Add(ScriptedEvent::kText, 0, 0, std::move(utf8)); }
  InputScript& Close() { return Add(ScriptedEvent::kClose); }
  InputScript& Focus() { return Add(ScriptedEvent::kFocus); }
  InputScript& Blur() { return Add(ScriptedEvent::kBlur); }
  // The pointer leaves the window.
  InputScript& Leave() { return Add(ScriptedEvent::kLeave); }
  InputScript& Expose() { return Add(ScriptedEvent::kExpose); }
  // Pointer to (x, y) and a click of button there: down at this pump, up at the next.
  InputScript& ClickAt(int32_t x, int32_t y, int button = 0);

  // Called at each pump before its batch is taken, so a driver can add that pump's events as the
  // program goes (an end-to-end run reacting to what it sees); empty removes it.
  void SetPumpHandler(std::function<void(InputScript&)> handler) { pumpHandler_ = std::move(handler); }

  bool Empty() const { return batches_.empty(); }
  size_t PendingPumps() const { return batches_.size(); }
  // The next pump's events (empty when the script is done).
  std::vector<ScriptedEvent> TakeBatch();

 private:
  InputScript& Add(ScriptedEvent::Kind kind, int32_t a = 0, int32_t b = 0, std::string text = {});
  std::deque<std::vector<ScriptedEvent>> batches_;
  std::function<void(InputScript&)> pumpHandler_;
};
