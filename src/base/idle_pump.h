// Scenario commands that never wait (a loop of jumps) run no frame, and nothing would answer the
// window again. Every frame counts itself here; the interpreter, after kCommandsWithoutFrame
// commands with no frame between them, runs the idle pump, which answers the window's messages
// without drawing or taking the input snapshot: closing the window, the menu's commands, F12 and a
// quit signal still reach the game.
#pragma once
#include <cstdint>

inline constexpr uint32_t kCommandsWithoutFrame = 10000;

void CountFrame();
uint32_t FramesCounted();

// The application's pump; none (tools, tests) leaves the commands running on.
using IdlePumpFunction = void (*)();
void SetIdlePump(IdlePumpFunction pump);
void RunIdlePump();

// Counts the commands of one run and runs the idle pump when kCommandsWithoutFrame of them passed
// without a frame.
class IdlePumpCounter {
 public:
  IdlePumpCounter() : frames_(FramesCounted()) {}
  void CommandDone() {
    if (FramesCounted() != frames_) {
      frames_ = FramesCounted();
      commands_ = 0;
    } else if (++commands_ >= kCommandsWithoutFrame) {
      commands_ = 0;
      RunIdlePump();
    }
  }

 private:
  uint32_t frames_;
  uint32_t commands_ = 0;
};
