/*
 * Plays scripted key and pointer events to the game on a virtual clock and checks the input
 * snapshot and the waits built on it. A test queues events on script, with NextPump dividing them
 * among pumps, then runs frames and reads InputState(). Time moves by the pump step, 17 ms unless
 * a test sets another, and a test that changes it sets it back to 17.
 */
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "platform/game_window.h"

namespace {

// Runs a whole frame before it reads the chosen word, so two calls never look at the same frame.
uint32_t Frame(uint32_t InputSnapshot::*word) {
  WaitFrame();
  return InputState().*word;
}

TEST_F(AppTest, PressedHeldAndReleasedWords) {
  script.KeyDown(0x1C).KeyDown(0x2A).NextPump().NextPump().KeyUp(0x1C);
  WaitFrame();
  EXPECT_EQ(0x10010u, InputState().pressed);
  EXPECT_EQ(0x10010u | kInputTypedChar, InputState().held);  // Enter also types a carriage return
  EXPECT_EQ('\r', InputState().typedChar);
  WaitFrame();
  EXPECT_EQ(0u, InputState().pressed);
  EXPECT_EQ(0x10010u, InputState().held);
  WaitFrame();
  EXPECT_EQ(0x10u, InputState().released);
  EXPECT_EQ(0x10000u, InputState().held);
}

TEST_F(AppTest, HeldKeyRepeatsAfterTheDelayThenEveryFourTicks) {
  script.KeyDown(0x1C);
  std::vector<int> pulses;
  // A 17 ms frame outruns the 1/60 s tick by a third of a millisecond, 10 ms over all 30 frames,
  // so frame numbers stand for ticks here.
  for (int frame = 0; frame < 30; ++frame)
    if (Frame(&InputSnapshot::repeat) & kInputEnter) pulses.push_back(frame);
  EXPECT_EQ((std::vector<int>{0, 16, 20, 24, 28}), pulses);
  // Released, the counters start over.
  script.KeyUp(0x1C).NextPump().KeyDown(0x1C);
  // The release falls in this frame (30) and the new press in the next, which pulses at once; the
  // old cycle's next pulse was due at frame 32.
  EXPECT_EQ(0u, Frame(&InputSnapshot::repeat));
  EXPECT_EQ(uint32_t(kInputEnter), Frame(&InputSnapshot::repeat));
}

TEST_F(AppTest, TwoFramesWithinOneTickRepeatOnce) {
  app.Window()->SetVirtualPumpStep(5);
  script.KeyDown(0x1C);
  EXPECT_EQ(0u, Frame(&InputSnapshot::repeat));  // 5 ms: no tick yet
  // These frames end at 10 and 15 ms and the next at 20 ms, past the tick at about 16.7 ms; the
  // one at 25 ms is still in that tick and must not pulse again.
  for (int i = 0; i < 2; ++i) WaitFrame();
  EXPECT_EQ(uint32_t(kInputEnter), Frame(&InputSnapshot::repeat));
  EXPECT_EQ(0u, Frame(&InputSnapshot::repeat));
  app.Window()->SetVirtualPumpStep(17);
}

// Frames of 16 and 17 ms in turn (60.6 a second) keep the 1/60 s rate: the first repeat about 267 ms
// after the press, then 15 a second.
TEST_F(AppTest, HeldKeyRepeatsAtTheTickRateOverFramesOfSixteenAndSeventeenMilliseconds) {
  script.KeyDown(0x1C);
  std::vector<uint32_t> pulses;  // ms after the reset
  const uint32_t start = TimeGetTime();
  for (int frame = 0; TimeGetTime() - start < 1000; ++frame) {
    app.Window()->SetVirtualPumpStep(frame % 2 ? 17 : 16);
    if (Frame(&InputSnapshot::repeat) & kInputEnter) pulses.push_back(TimeGetTime() - start);
  }
  app.Window()->SetVirtualPumpStep(17);
  ASSERT_GE(pulses.size(), 3u);
  EXPECT_LE(pulses[0], 33u);
  // Pulses land on frame ends, so the 267 ms delay may show as anything from 16 frames of 16 ms
  // (256) to 17 of 17 ms (289).
  EXPECT_GE(pulses[1] - pulses[0], 16u * 16u);
  EXPECT_LE(pulses[1] - pulses[0], 17u * 17u);
  for (size_t i = 2; i < pulses.size(); ++i) {
    EXPECT_GE(pulses[i] - pulses[i - 1], 4u * 16u) << i;
    EXPECT_LE(pulses[i] - pulses[i - 1], 4u * 17u + 16u) << i;
  }
  // 0, 267, 333 ... 933 at the tick rate.
  EXPECT_GE(pulses.size(), 11u);
  EXPECT_LE(pulses.size(), 12u);
}

TEST_F(AppTest, WheelAndTypedCharacter) {
  script.Wheel(-2).Type("x");
  WaitFrame();
  EXPECT_EQ(-240, InputState().wheel);
  EXPECT_TRUE(InputState().held & kInputTypedChar);
  EXPECT_EQ('x', InputState().typedChar);
  WaitFrame();
  EXPECT_EQ(0, InputState().wheel);
  EXPECT_FALSE(InputState().held & kInputTypedChar);  // exactly one snapshot
}

TEST_F(AppTest, PointerOutsideKeepsPositionAndDropsButtons) {
  // The button goes up only in the third pump, so the empty held word in the second frame comes
  // from the pointer leaving.
  script.MoveTo(120, 340).ButtonDown(0).NextPump().Leave().NextPump().ButtonUp(0);
  WaitFrame();
  EXPECT_EQ(120, InputState().pointerX);
  EXPECT_EQ(340, InputState().pointerY);
  EXPECT_EQ(uint32_t(kInputLeftClick), InputState().held);
  EXPECT_EQ(uint32_t(kInputLeftClick), InputState().pressed);
  WaitFrame();
  EXPECT_EQ(120, InputState().pointerX);
  EXPECT_EQ(340, InputState().pointerY);
  EXPECT_EQ(0u, InputState().held);
  WaitFrame();
  EXPECT_EQ(uint32_t(kInputLeftClick), InputState().released);  // released keeps its bits
}

TEST_F(AppTest, ClickOverTheMenuBarIsNoAdvance) {
  script.MoveTo(300, -5).ButtonDown(0).NextPump().ButtonUp(0);
  WaitFrame();
  EXPECT_EQ(0u, InputState().pressed);
}

TEST_F(AppTest, WaitInputTimeoutModes) {
  uint32_t start = TimeGetTime();
  EXPECT_EQ(0u, WaitInputTimeout(3000, 3));
  EXPECT_GE(TimeGetTime() - start, 3000u);
  EXPECT_LT(TimeGetTime() - start, 3100u);

  script.KeyDown(0x2A);  // Shift held: a skip key ends it at once with the held word
  EXPECT_EQ(uint32_t(kInputLeftShift), WaitInputTimeout(3000, 3));
  // These events take three pumps, about 51 ms, so they fall well inside the 200 ms wait and its
  // last frame has no press left.
  script.KeyUp(0x2A).NextPump().KeyDown(0x01).NextPump().KeyUp(0x01);
  start = TimeGetTime();
  uint32_t pressed = 0;
  EXPECT_EQ(0u, WaitInputTimeout(200, 0, &pressed));  // mode 0 waits out the time
  EXPECT_EQ(uint32_t(kInputEscape), pressed);         // but keeps what was pressed
  EXPECT_EQ(0u, InputState().pressed);                // the snapshot is the last frame's
  script.KeyDown(0x2A).NextPump().KeyDown(0x01).NextPump().KeyUp(0x01).KeyUp(0x2A);
  EXPECT_EQ(uint32_t(kInputEscape), WaitInputTimeout(1000, 1));  // mode 1 ignores Shift
}

TEST_F(AppTest, WaitInputWaitsForTheReleaseWithModeOne) {
  script.MoveTo(400, 300).Idle(2).ButtonDown(1).Idle(3).ButtonUp(1);
  uint32_t start = TimeGetTime();
  // A frame count of 0 sets no limit, and the button is returned only once it is up again.
  EXPECT_EQ(uint32_t(kInputRightClick), WaitInput(0, 1));
  EXPECT_FALSE(InputState().held & kInputRightClick);
  EXPECT_GE(TimeGetTime() - start, 6u * 17u);
  // Frames run out: 0, with mode 0 never ending early.
  script.KeyDown(0x1C).NextPump().KeyUp(0x1C);
  uint32_t pressed = 0;
  EXPECT_EQ(0u, WaitInput(4, 0, &pressed));
  EXPECT_EQ(uint32_t(kInputEnter), pressed);
}

TEST_F(AppTest, WaitClickReleaseAnswersThePressAndWaitsForEveryKey) {
  // Shift goes down first and up last: the answer is still Enter, but the wait lasts until Shift
  // is up too.
  script.KeyDown(0x2A).NextPump().KeyDown(0x1C).NextPump().KeyUp(0x1C).NextPump().Idle(2).KeyUp(0x2A);
  uint32_t pressed = 0;
  EXPECT_EQ(uint32_t(kInputEnter), WaitClickRelease(&pressed));
  EXPECT_EQ(0u, InputState().held);
  EXPECT_EQ(uint32_t(kInputEnter | kInputLeftShift), pressed);
  EXPECT_EQ(0u, InputState().pressed);
}

TEST_F(AppTest, WaitInputTimeoutReleasedWaitsForTheReleaseOfThePress) {
  script.KeyDown(0x1C).NextPump().Idle(3).KeyUp(0x1C);
  uint32_t pressed = 0;
  EXPECT_EQ(uint32_t(kInputEnter), WaitInputTimeoutReleased(3000, 1, &pressed));
  EXPECT_EQ(0u, InputState().held & kInputAdvanceMask);
  EXPECT_EQ(uint32_t(kInputEnter), pressed);
  // Run out, it still waits for a key held from before.
  script.KeyDown(0x1C).NextPump().Idle(30).KeyUp(0x1C);
  // This frame takes the press, so the wait below finds Enter merely held and runs out; Idle(30)
  // keeps the key down well past the 100 ms.
  WaitFrame();
  const uint32_t start = TimeGetTime();
  EXPECT_EQ(0u, WaitInputTimeoutReleased(100, 1));
  EXPECT_GE(TimeGetTime() - start, 100u);
  EXPECT_EQ(0u, InputState().held & kInputAdvanceMask);
}

}  // namespace
