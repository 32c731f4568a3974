// The Alt+Enter switch when full screen cannot be had.
#include <gtest/gtest.h>

#include "app/menu_resource.h"
#include "app_fixture.h"
#include "platform/game_window.h"

namespace {

// Without a renderer the display cannot go full screen: the window stays, and so does its menu bar,
// which the switch took away first.
TEST_F(AppTest, AFailedSwitchToFullScreenLeavesTheMenuBarShown) {
  display.ReleaseAll();
  app.HandleMessage(WM_COMMAND, kCmdToggleScreen, 0);
  EXPECT_TRUE(display.IsWindowed());
  EXPECT_FALSE(app.Window()->Screen().IsFullScreen());
  EXPECT_EQ(app.MainMenu(), app.Window()->Bar().GetMenu());
  EXPECT_FALSE(boxes.empty());  // the display says why
}

}  // namespace
