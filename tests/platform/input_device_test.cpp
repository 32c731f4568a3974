#include "platform/input_device.h"

#include <gtest/gtest.h>

namespace {

class InputDeviceTest : public ::testing::Test {
 protected:
  uint8_t Key(int code) {
    uint8_t state[256] = {};
    EXPECT_TRUE(device.PollKeyboard(state));
    return state[code];
  }
  uint8_t Button(int index) {
    MouseReading mouse;
    EXPECT_TRUE(device.PollMouse(&mouse));
    return mouse.buttons[index];
  }
  InputDevice device;
};

// A tap whose down and up both arrive before one poll reads as down at that poll and up at the next.
TEST_F(InputDeviceTest, TapBetweenPollsReadsDownOnce) {
  device.Button(0, true);
  device.Button(0, false);
  EXPECT_EQ(0x80, Button(0));
  EXPECT_EQ(0, Button(0));

  device.Key(0x1C, true);
  device.Key(0x1C, false);
  EXPECT_EQ(0x80, Key(0x1C));
  EXPECT_EQ(0, Key(0x1C));
}

TEST_F(InputDeviceTest, HeldKeyStaysDownAndReleaseReadsUp) {
  device.Key(0x2A, true);
  EXPECT_EQ(0x80, Key(0x2A));
  EXPECT_EQ(0x80, Key(0x2A));
  device.Key(0x2A, false);
  EXPECT_EQ(0, Key(0x2A));
}

TEST_F(InputDeviceTest, FocusLossDropsATapNotYetPolled) {
  device.Button(1, true);
  device.Button(1, false);
  device.Focus(false);
  device.Focus(true);
  device.Acquire();
  EXPECT_EQ(0, Button(1));
}

}  // namespace
