/*
 * Executes the .SSL command of a small compiled scenario and checks which label it continues at,
 * what is on screen meanwhile and what remains afterwards. The pictures are plain colours, so one
 * pixel tells the banner, the selection screen and a normal or lit button apart. The frame
 * callback plays the user and must be set before Execute, which returns once a choice is made or
 * throws.
 */
#include "game/turn_select.h"

#include <gtest/gtest.h>

#include "base/frame_wait.h"
#include "base/input.h"
#include "game/picture_fixture.h"
#include "game/story_display.h"
#include "scene/buffered_screen.h"
#include "scene/cell_sprite.h"
#include "script/variables.h"

namespace {

constexpr uint32_t kNormal = 0x404040, kHover = 0xE0E0E0, kScreen = 0x203060, kBanner = 0x806020;

class TurnSelect : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    std::vector<std::pair<std::string, PictureSpec>> pictures{{"turnbg", Solid(800, 600, kBanner)},
                                                              {"select/selbg", Solid(800, 600, kScreen)}};
    for (const char* letters : {"A", "B", "C", "D"}) {
      pictures.push_back({std::string("select/SEL_") + letters + "_0", Solid(170, 300, kNormal)});
      pictures.push_back({std::string("select/SEL_") + letters + "_1", Solid(170, 300, kHover)});
    }
    // The merged buttons: 356 pixels is two single ones of 170 and 16 more.
    for (const char* letters : {"AB", "CD"}) {
      pictures.push_back({std::string("select/SEL_") + letters + "_0", Solid(356, 300, kNormal)});
      pictures.push_back({std::string("select/SEL_") + letters + "_1", Solid(356, 300, kHover)});
    }
    UsePictures(pictures);
    std::string iv;
    // The table runs from L0 to L19, but the scenario defines only the labels L1 to L6, one for
    // each single or merged button.
    for (int i = 0; i < 20; ++i) iv += "L" + std::to_string(i) + "\r\n";
    std::string scenario = ".SSL 0\n";
    for (int i = 1; i <= 6; ++i) scenario += "\n.LAB L" + std::to_string(i) + "\n";
    Compile(scenario, iv);
  }
  // Points at (x, y) from the start and clicks in every frame after the selection screen is up.
  ScriptCommand* SelectAt(int x, int y) {
    frames_.onFrame = [=, this](int) {
      TestInput().pointerX = x;
      TestInput().pointerY = y;
      // (400, 150) lies clear of the buttons. It shows exactly kScreen only at full brightness, so
      // no click falls into the banner or a fade.
      if (MainScreen->GetLastChild() != script_->display.overlayLayer && Shown(400, 150) == kScreen)
        TestInput().pressed |= kInputLeftClick;
    };
    return Find(CMD_SSL)->Execute();
  }
};

TEST_F(TurnSelect, VariablesMergeButtonsAndTheChoiceGoesThroughTheBranchTable) {
  const struct {
    int32_t a, b, c, d;
    int x;
    const char* label;
  } cases[] = {
      {0, 0, 0, 0, 100, "L1"}, {0, 0, 0, 0, 300, "L2"}, {0, 0, 0, 0, 500, "L3"}, {0, 0, 0, 0, 700, "L4"},
      {0, 2, 0, 0, 300, "L5"}, {0, 2, 0, 0, 450, "L3"}, {0, 0, 0, 1, 450, "L6"}, {1, 0, 1, 0, 700, "L6"},
  };
  // With all four at 0 the buttons lead to L1 to L4. B010 = 2 joins A and B, so x = 300 gives L5
  // instead of L2, while C still answers L3 at 450.
  for (const auto& c : cases) {
    LiveVariables.SetInt("A010", c.a);
    LiveVariables.SetInt("B010", c.b);
    LiveVariables.SetInt("C010", c.c);
    LiveVariables.SetInt("D010", c.d);
    EXPECT_EQ(SelectAt(c.x, 300), script_->FindLabel(c.label)) << c.a << c.b << c.c << c.d << " at " << c.x;
  }
}

TEST_F(TurnSelect, BannerThenHoverThenBlack) {
  LiveVariables.SetInt("TURN", 2);
  int bannerFrames = 0;
  uint32_t hovered = 0, between = 0;
  frames_.onFrame = [&](int n) {
    const uint32_t corner = Shown(10, 10);
    // Counts frames whose red is close to the banner's 0x80 without being the exact picture
    // colour: 0x7F counts, the selection screen's 0x20 does not.
    if (corner != kBanner && corner != kScreen && (corner >> 16) >= 0x7E) ++bannerFrames;
    if (Shown(400, 150) != kScreen) return;
    TestInput().pointerX = 100;
    TestInput().pointerY = 300;
    // Keeps the number of the first lit frame; 0 means not lit yet. The click waits until three
    // frames later.
    if (!hovered && Shown(100, 300) == kHover) hovered = n;
    between = Shown(214, 300);
    if (hovered && n > int(hovered) + 2) TestInput().pressed |= kInputLeftClick;
  };
  EXPECT_EQ(Find(CMD_SSL)->Execute(), script_->FindLabel("L1"));
  // At full level from the end of the fade in through the 2000 ms hold to the start of the fade out.
  EXPECT_GE(bannerFrames, 201);
  EXPECT_LE(bannerFrames, 203);
  EXPECT_NE(hovered, 0u);
  EXPECT_EQ(between, kScreen);  // the gap between buttons A and B
  EXPECT_EQ(MainScreen->GetLastChild(), script_->display.overlayLayer);
  EXPECT_TRUE(script_->display.backgroundSprite->IsShown());
  // Takes the clicking callback away before one more frame is drawn, which must come out black.
  frames_.onFrame = nullptr;
  WaitFrame();
  EXPECT_EQ(Shown(400, 300), 0u);
  EXPECT_EQ(TurnBannerText(3), "ターン 3");
}

TEST_F(TurnSelect, MissingPictureEndsTheRunWithNothingLeft) {
  UsePictures({{"turnbg", Solid(800, 600, kBanner)}});
  // Taken after the pictures are replaced, so that a difference can only come from the failed
  // selection.
  const int before = LiveSurfaces;
  EXPECT_THROW(SelectAt(100, 300), ExceptionHandle);
  EXPECT_EQ(MainScreen->GetLastChild(), script_->display.overlayLayer);
  EXPECT_EQ(LiveSurfaces, before);
}

}  // namespace
