#include "support/test_frames.h"

#include "base/input.h"
#include "platform/clock.h"

TestFrames::TestFrames(uint32_t step, bool clear) : stepMs(step), clearPressed(clear), firstStepMs_(step) {
  SetFrameWait(this);
}

TestFrames::~TestFrames() { SetFrameWait(nullptr); }

int32_t TestFrames::RunFrame() {
  AdvanceVirtualClock(stepMs);
  ++count;
  if (draw) draw();
  if (clearPressed) InputState().pressed = 0;
  if (onFrame) onFrame(count);
  return 1;
}

const InputSnapshot& TestFrames::Snapshot() const { return InputState(); }

void TestFrames::Reset() {
  count = 0;
  stepMs = firstStepMs_;
  onFrame = nullptr;
}
