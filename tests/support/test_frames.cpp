/*
 * Installs a TestFrames as the frame wait for its lifetime and keeps a pointer to it, through
 * which TestInput reaches the snapshot; with none alive, TestInput aborts.
 */
#include "support/test_frames.h"

#include <cstdio>
#include <cstdlib>

#include "platform/clock.h"

namespace {
TestFrames* alive = nullptr;
}  // namespace

TestFrames::TestFrames(uint32_t step, bool clear) : stepMs(step), clearPressed(clear), firstStepMs_(step) {
  SetFrameWait(this);
  alive = this;
}

TestFrames::~TestFrames() {
  SetFrameWait(nullptr);
  alive = nullptr;
}

InputSnapshot& TestInput() {
  if (!alive) {
    std::fputs("TestInput: no TestFrames to hold the input\n", stderr);
    std::abort();
  }
  return alive->snapshot;
}

int32_t TestFrames::RunFrame() {
  AdvanceVirtualClock(stepMs);
  ++count;
  if (draw) draw();
  if (clearPressed) snapshot.pressed = 0;
  if (onFrame) onFrame(count);
  return 1;
}

// The virtual clock, the snapshot and the draw hook keep their state.
void TestFrames::Reset() {
  count = 0;
  stepMs = firstStepMs_;
  onFrame = nullptr;
}
