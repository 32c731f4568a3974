// The frame wait every waiting piece of code calls once per step. The lower layers reach it through
// the FrameWait they are given (the application's frame state, or a test's frames), as the idle
// pump reaches them through its setter.
#pragma once
#include <cstdint>

struct InputSnapshot;

// What the next frame turns into a ScriptException; the values are the menu's own codes.
enum class MenuRequest : int32_t {
  None = 0,
  BackToTitle = 1,
  LoadSlot = 2,  // the slot the game data's requestedSlot names
  StepBack = 3,
};

class FrameWait {
 public:
  virtual ~FrameWait() = default;
  // One frame of the game (messages, input, tasks, update and draw); the frame's result.
  virtual int32_t RunFrame() = 0;
  // Leaves the request for the next frame to unwind with.
  virtual void PostMenuRequest(MenuRequest request) = 0;
  // The input snapshot the last frame took.
  virtual const InputSnapshot& Snapshot() const = 0;
};

// Null: none. Without one a frame wait or a request is a fault: a debug line, then the program stops.
void SetFrameWait(FrameWait* frames);

int32_t WaitFrame();
// Leaves the request for the next frame (the menu commands and the quick-load button post it).
void PostMenuRequest(MenuRequest request);
// The snapshot the last frame took (base/input.h), read-only for every reader; empty with no frame
// wait installed.
const InputSnapshot& InputState();
