/*
 * Feeds key, button and focus events into the static InputDeviceFeed and checks what the next
 * polls report, 0x80 for down and 0 for up.
 */
#include "platform/input_device.h"

#include <gtest/gtest.h>

namespace {

class InputDeviceTest : public ::testing::Test {
 protected:
  // The feed is shared by all tests in the process, so it is cleared on both sides of each one.
  void SetUp() override { InputDeviceFeed::Reset(); }
  void TearDown() override { InputDeviceFeed::Reset(); }
  // Each call is one full poll and uses up a pending tap, so two calls in a row stand for two
  // successive polls.
  uint8_t Key(int code) {
    uint8_t state[256] = {};
    EXPECT_TRUE(PollKeyboardDevice(state));
    return state[code];
  }
  uint8_t Button(int index) {
    MouseReading mouse;
    EXPECT_TRUE(PollMouseDevice(&mouse));
    return mouse.buttons[index];
  }
};

// A tap whose down and up both arrive before one poll reads as down at that poll and up at the next.
TEST_F(InputDeviceTest, TapBetweenPollsReadsDownOnce) {
  InputDeviceFeed::Button(0, true);
  InputDeviceFeed::Button(0, false);
  EXPECT_EQ(0x80, Button(0));
  EXPECT_EQ(0, Button(0));

  InputDeviceFeed::Key(0x1C, true);
  InputDeviceFeed::Key(0x1C, false);
  EXPECT_EQ(0x80, Key(0x1C));
  EXPECT_EQ(0, Key(0x1C));
}

TEST_F(InputDeviceTest, HeldKeyStaysDownAndReleaseReadsUp) {
  InputDeviceFeed::Key(0x2A, true);
  EXPECT_EQ(0x80, Key(0x2A));
  EXPECT_EQ(0x80, Key(0x2A));
  InputDeviceFeed::Key(0x2A, false);
  EXPECT_EQ(0, Key(0x2A));
}

TEST_F(InputDeviceTest, FocusLossDropsATapNotYetPolled) {
  InputDeviceFeed::Button(1, true);
  InputDeviceFeed::Button(1, false);
  InputDeviceFeed::Focus(false);
  InputDeviceFeed::Focus(true);
  AcquireInputDevices();
  EXPECT_EQ(0, Button(1));
}

}  // namespace
