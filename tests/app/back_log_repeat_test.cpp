// The back log's scrolling by held keys and buttons through the real input and frame, at 60 frames
// a second.
#include <gtest/gtest.h>

#include <vector>

#include "base/frame_wait.h"
#include "base/input.h"
#include "game/back_log_screen.h"
#include "game/gui_script.h"
#include "game/story_state.h"
#include "story_fixture.h"

namespace {

TEST_F(StoryTest, AHeldCursorKeyOrArrowScrollsTheBackLogAtTheKeyRepeatRate) {
  struct Case {
    const char* what;
    bool mouse;
  };
  for (const Case c : {Case{"cursor up", false}, Case{"up arrow", true}}) {
    StorySession session;
    for (int i = 0; i < 100; ++i) session.backLog.push_back({"x", std::nullopt});
    GuiScript gui(app.game, session);
    BackLogScreen screen(gui);
    ASSERT_EQ(screen.Top(), 175);
    if (c.mouse)
      script.MoveTo(700, 20).ButtonDown(0);
    else
      script.KeyDown(0xC8);
    // Frames of 16 and 17 ms in turn: 60 a second.
    std::vector<uint32_t> scrolls;  // ms after the press
    const uint32_t start = TimeGetTime();
    for (int frame = 0; TimeGetTime() - start < 1000; ++frame) {
      app.Window()->SetVirtualPumpStep(frame % 2 ? 17 : 16);
      const int32_t top = screen.Top();
      WaitFrame();
      EXPECT_TRUE(screen.Step(InputState()));
      if (screen.Top() != top) scrolls.push_back(TimeGetTime() - start);
    }
    app.Window()->SetVirtualPumpStep(17);
    if (c.mouse)
      script.ButtonUp(0);
    else
      script.KeyUp(0xC8);
    WaitFrame();
    // One line at the press, one 16 ticks later, then one every 4 ticks (0, 267, 333 ... 933 ms),
    // each as seen by the first frame after its tick: a frame late, or two where a 17 ms frame
    // spans two ticks and steps once.
    constexpr uint32_t kTickUs = 16667, kFrameMs = 17;
    ASSERT_GE(scrolls.size(), 3u) << c.what;
    EXPECT_LE(scrolls[0], 2 * kFrameMs) << c.what;
    EXPECT_GE(scrolls[1] - scrolls[0], 16 * kTickUs / 1000 - kFrameMs) << c.what;
    EXPECT_LE(scrolls[1] - scrolls[0], 16 * kTickUs / 1000 + 2 * kFrameMs) << c.what;
    for (size_t i = 2; i < scrolls.size(); ++i) {
      EXPECT_GE(scrolls[i] - scrolls[i - 1], 4 * kTickUs / 1000 - kFrameMs) << c.what << " " << i;
      EXPECT_LE(scrolls[i] - scrolls[i - 1], 4 * kTickUs / 1000 + 2 * kFrameMs) << c.what << " " << i;
    }
    EXPECT_GE(scrolls.size(), 11u) << c.what;
    EXPECT_LE(scrolls.size(), 12u) << c.what;
    EXPECT_EQ(screen.Top(), 175 - int32_t(scrolls.size())) << c.what;
  }
}

}  // namespace
