/*
 * Checks the flash command and the three ending commands by what is presented over virtual time,
 * at 10 ms a frame. Both start from a known screen and compare times with a start taken just
 * before Execute. The flash returns normally and leaves white, while an ending leaves by a
 * ScriptException.
 */
#include <gtest/gtest.h>

#include "base/frame_wait.h"
#include "game/ending_command.h"
#include "game/picture_commands.h"
#include "game/picture_fixture.h"
#include "game/story_display.h"
#include "game/story_state.h"
#include "scene/buffered_screen.h"
#include "scene/layer.h"
#include "scene/message_window.h"

namespace {

class FlashAndEnding : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    UsePictures({});
  }
};

TEST_F(FlashAndEnding, FlashesWithGapsThenStaysWhite) {
  for (const char* count : {"3", "0"}) {
    PutPlainPicture(*script_, 0);
    WaitFrame();
    // Cleared, so that the flag checked below can only come from the flash.
    script_->pendingPicture = 0;
    std::vector<std::pair<uint32_t, bool>> changes;  // time, white
    frames_.onFrame = [&](int) {
      const bool white = Shown(400, 300) == 0xFFFFFF;
      // Only changes are recorded, so three flashes give five entries however many frames each one
      // lasts.
      if (changes.empty() || changes.back().second != white) changes.push_back({Now(), white});
    };
    const uint32_t start = Now();
    Node(CMD_FLS, {count})->Execute();
    frames_.onFrame = nullptr;
    EXPECT_EQ(script_->pendingPicture, kPictureShown);
    EXPECT_EQ(Shown(400, 300), 0xFFFFFFu);
    // The overlay layer is on top again, so nothing used for the flash was left above it.
    EXPECT_EQ(MainScreen->GetLastChild(), script_->display.overlayLayer);
    if (count[0] == '0') {
      EXPECT_EQ(changes.size(), 1u);
      continue;
    }
    // White at 10, black at 110, white at 210, black at 310, white from 410 on.
    ASSERT_EQ(changes.size(), 5u);
    for (size_t i = 0; i < changes.size(); ++i) {
      EXPECT_EQ(changes[i].first - start, 10 + 100 * i) << i;
      EXPECT_EQ(changes[i].second, i % 2 == 0) << i;
    }
  }
}

// At namespace scope, so the runner's lambda can count without a capture.
int staffRolls = 0;

TEST_F(FlashAndEnding, EndingsFadeToBlackPauseAndGoBackToTheTitle) {
  SetStaffRollRunner([](GameData&) { ++staffRolls; });
  const struct {
    uint8_t type;
    int rolls;
  } cases[] = {{CMD_END1, 0}, {CMD_END, 1}, {CMD_END2, 1}};
  for (const auto& c : cases) {
    staffRolls = 0;
    // Shown first, so that the checks below can see the ending hide it.
    script_->display.messageWindow->Show();
    script_->messageShown = true;
    frames_.count = 0;
    const uint32_t start = Now();
    try {
      Node(c.type, {"END"})->Execute();
      ADD_FAILURE();
    } catch (const ScriptException& e) {
      EXPECT_EQ(int32_t(e.code), 0);
    }
    EXPECT_EQ(staffRolls, c.rolls);
    // 353 frames of 10 ms are 3530 ms, of which the pause takes 300 frames. The counting runner
    // spends no time, so the sum is the same with and without a staff roll.
    EXPECT_EQ(Now() - start, (52 + 1 + 300) * 10u);
    EXPECT_FALSE(script_->display.messageWindow->IsShown());
    EXPECT_EQ(script_->messageShown, 0);
    EXPECT_NE(script_->display.sceneLayers.back()->GetLastChild(), script_->display.messageWindow)
        << "the black cover stays";
    EXPECT_EQ(Shown(400, 300), 0u);
  }
  SetStaffRollRunner(nullptr);
}

}  // namespace
