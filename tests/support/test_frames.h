// The frame wait of the tests that run no application, installed while it lives. It holds the
// snapshot InputState() reads, which the test writes (through TestInput() where no fixture is at
// hand). Each frame advances the virtual clock by stepMs and counts itself, runs the test's drawing,
// clears the newly pressed word when asked, then lets the test's hook set the input of that frame
// (or throw).
#pragma once
#include <cstdint>
#include <functional>

#include "base/frame_wait.h"
#include "base/input.h"

class TestFrames final : public FrameWait {
 public:
  explicit TestFrames(uint32_t stepMs = 1, bool clearPressed = false);
  ~TestFrames() override;
  TestFrames(const TestFrames&) = delete;
  TestFrames& operator=(const TestFrames&) = delete;

  int32_t RunFrame() override;
  void PostMenuRequest(MenuRequest request) override { posted = request; }
  const InputSnapshot& Snapshot() const override { return snapshot; }

  // The count, the step and the hook as they were made.
  void Reset();

  InputSnapshot snapshot;
  uint32_t stepMs;
  int count = 0;
  bool clearPressed;
  std::function<void()> draw;
  std::function<void(int frame)> onFrame;
  MenuRequest posted = MenuRequest::None;  // the last request posted

 private:
  uint32_t firstStepMs_;
};

// The snapshot of the TestFrames alive now.
InputSnapshot& TestInput();
