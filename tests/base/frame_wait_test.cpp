/*
 * Checks that frame waits, menu requests and the input snapshot reach the one installed FrameWait,
 * and what happens without one.
 */
#include "base/frame_wait.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/input.h"

namespace {

// Answers each wait with a running count, so the results 1 and 2 show that every call came
// through.
class RecordingFrames final : public FrameWait {
 public:
  int32_t RunFrame() override { return ++frames; }
  void PostMenuRequest(MenuRequest request) override { posted.push_back(request); }
  const InputSnapshot& Snapshot() const override { return snapshot; }

  int32_t frames = 0;
  std::vector<MenuRequest> posted;
  InputSnapshot snapshot;
};

TEST(FrameWait, TheWaitAndTheRequestsReachTheInstalledFrames) {
  RecordingFrames frames;
  SetFrameWait(&frames);
  EXPECT_EQ(1, WaitFrame());
  EXPECT_EQ(2, WaitFrame());
  PostMenuRequest(MenuRequest::StepBack);
  PostMenuRequest(MenuRequest::LoadSlot);
  // Uninstalled before the local object goes, as only a pointer to it is held.
  SetFrameWait(nullptr);
  EXPECT_EQ(2, frames.frames);
  EXPECT_EQ((std::vector<MenuRequest>{MenuRequest::StepBack, MenuRequest::LoadSlot}), frames.posted);
}

TEST(FrameWait, TheSnapshotIsTheInstalledFramesOwnAndEmptyWithoutOne) {
  RecordingFrames frames;
  frames.snapshot.held = kInputEnter;
  frames.snapshot.pointerX = 12;
  SetFrameWait(&frames);
  // Comparing addresses shows that the snapshot is not a copy.
  EXPECT_EQ(&frames.snapshot, &InputState());
  SetFrameWait(nullptr);
  // Reading input without frames is allowed, unlike waiting or posting.
  EXPECT_EQ(0u, InputState().held);
  EXPECT_EQ(0, InputState().pointerX);
}

TEST(FrameWaitDeathTest, WithoutFramesAWaitOrARequestStopsTheProgram) {
  SetFrameWait(nullptr);
  EXPECT_DEATH(WaitFrame(), "WaitFrame: no frame wait installed");
  EXPECT_DEATH(PostMenuRequest(MenuRequest::BackToTitle), "PostMenuRequest: no frame wait installed");
}

}  // namespace
