/*
 * Runs the .SEL choice command on small compiled scripts and checks the label it returns, the red
 * highlight, the script errors and what happens to skip and auto mode. Choose() executes the first
 * .SEL node, which stands for the whole run of .SEL lines, and comes back only when an option is
 * taken or an error is thrown. Clicks and onFrame probes are therefore set up beforehand, by frame
 * number. The frame count carries on from one choice to the next, so a test that chooses again
 * zeroes it first.
 */
#include "game/choice_command.h"

#include <gtest/gtest.h>

#include <array>

#include "base/input.h"
#include "base/settings.h"
#include "game/menu_items.h"
#include "game/picture_fixture.h"
#include "game/story_display.h"
#include "game/story_state.h"
#include "scene/cell_sprite.h"
#include "scene/layer.h"
#include "scene/message_window.h"
#include "scene/text_pane.h"

namespace {

constexpr const char kScenario[] =
    ".SEL LA 一つ目\n"
    ".SEL LB 二つ目の選択肢\n"
    ".SEL LC 三つ目\n"
    "\n"
    ".LAB LA\n"
    "　Ａ\n"
    "\n"
    ".LAB LB\n"
    "　Ｂ\n"
    "\n"
    ".LAB LC\n"
    "　Ｃ\n";

class ChoiceCommand : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    UsePictures({});
  }
  ScriptCommand* Choose() { return Find(CMD_SEL)->Execute(); }
  ScriptCommand* Label(const char* name) { return script_->FindLabel(name); }
  ::Node* TopOfLayer() { return script_->display.sceneLayers.back()->GetLastChild(); }
  // Whether the presented frame shows a reddish pixel in the row of option i.
  bool RedInRow(int i) {
    // Rows are 32 pixels high and 42 apart: option 2 covers y 236 to 267. Glyphs fill only part of
    // a row, so one matching pixel is enough.
    for (int y = 152 + 42 * i; y < 152 + 42 * i + 32; ++y)
      for (int x = 192; x < 608; ++x) {
        const uint32_t c = Shown(x, y);
        if ((c >> 16) > 0xC0 && ((c >> 8) & 0xFF) < 0x40) return true;
      }
    return false;
  }
};

TEST_F(ChoiceCommand, ClickOnAnOptionJumpsToItsLabelAndOutsideDoesNothing) {
  Compile(kScenario);
  int boxHeight = 0;
  bool menuDuring = false;
  frames_.onFrame = [&](int n) {
    if (n == 2) {
      auto* box = dynamic_cast<CellSprite*>(TopOfLayer()->GetPrevSibling());
      // In a lambda a failed ASSERT leaves only the lambda: boxHeight then stays 0 and the check
      // for 124 fails as well.
      ASSERT_NE(box, nullptr);
      boxHeight = box->Cell().height;
      menuDuring = MenuItemStates[kMenuSave] && MenuItemStates[kMenuDebugWindow];
    }
  };
  ClickAt(3, 100, 160);  // left of every option
  ClickAt(6, 400, 273);  // just below the third
  ClickAt(9, 400, 200);  // the second option
  EXPECT_EQ(Choose(), Label("LB"));
  EXPECT_EQ(frames_.count, 10);
  EXPECT_EQ(boxHeight, 124);
  EXPECT_TRUE(menuDuring);
  EXPECT_FALSE(MenuItemStates[kMenuSave]);
  EXPECT_FALSE(MenuItemStates[kMenuDebugWindow]);
  EXPECT_EQ(TopOfLayer(), script_->display.messageWindow) << "the box and the pane stay";
  EXPECT_TRUE(script_->display.messageWindow->IsShown());

  frames_.count = 0;
  ClickAt(1, 195, 150);
  EXPECT_EQ(Choose(), Label("LA"));
}

TEST_F(ChoiceCommand, HoveredOptionTurnsRed) {
  Compile(kScenario);
  std::vector<std::array<bool, 3>> rows;
  frames_.onFrame = [&](int n) {
    // Recorded before the pointer moves below, so rows[1] still has the opening position, rows[3]
    // the pointer on the third option and rows[5] the pointer outside.
    rows.push_back({RedInRow(0), RedInRow(1), RedInRow(2)});
    if (n == 2) TestInput().pointerX = 400, TestInput().pointerY = 240;  // the third
    if (n == 4) TestInput().pointerX = 700, TestInput().pointerY = 240;  // nothing
  };
  ClickAt(6, 400, 160);
  EXPECT_EQ(Choose(), Label("LA"));
  ASSERT_GE(rows.size(), 7u);
  EXPECT_EQ(rows[1], (std::array<bool, 3>{false, false, false}));
  EXPECT_EQ(rows[3], (std::array<bool, 3>{false, false, true}));
  EXPECT_EQ(rows[5], (std::array<bool, 3>{false, false, false}));
}

TEST_F(ChoiceCommand, MoreThanThreeOptionsAreAScriptError) {
  Compile(".SEL LA ａ\n.SEL LA ｂ\n.SEL LA ｃ\n.SEL LA ｄ\n\n.LAB LA\n");
  try {
    Choose();
    ADD_FAILURE();
  } catch (const TextScript::ScriptError2& e) {
    EXPECT_EQ(e.line, Find(CMD_SEL)->line);
  }
  // Nothing of the choice is left on the layer, and no frame was presented before the throw.
  EXPECT_EQ(TopOfLayer(), script_->display.messageWindow);
  EXPECT_EQ(frames_.count, 0);
}

TEST_F(ChoiceCommand, MissingLabelNamesIt) {
  Compile(".SEL LA ａ\n.SEL NOWHERE ｂ\n\n.LAB LA\n");
  ClickAt(1, 400, 200);
  try {
    Choose();
    ADD_FAILURE();
  } catch (const TextScript::ScriptError2& e) {
    EXPECT_STREQ(e.message, "ラベルが見つかりません。[NOWHERE]");
  }
}

TEST_F(ChoiceCommand, CancelSkipOnChoice) {
  // Skip goes first: with both modes on, skip ends and auto stays; auto ends when skip is already
  // off. With the setting off, skip 2 and auto 1 are left as they were.
  const struct {
    bool setting;
    int32_t skip, autoMode, skipAfter, autoAfter;
    int unlit;  // the button whose level goes to 128, or -1
  } cases[] = {
      {true, 1, 1, 0, 1, kButtonSkip},
      {true, 0, 1, 0, 0, kButtonAuto},
      {false, 2, 1, 2, 1, -1},
  };
  Compile(kScenario);
  for (const auto& c : cases) {
    SettingsBlock.cancelSkipOnChoice = c.setting;
    script_->skipMode = SkipMode(c.skip);
    script_->autoMode = c.autoMode != 0;
    // The cases share one message window, so each button starts again at 255; a button dimmed to
    // 128 by the case before would otherwise fail this one.
    for (CellSprite* button : script_->display.messageWindow->buttons) button->Params().level = 255;
    frames_.count = 0;
    frames_.onFrame = nullptr;
    ClickAt(1, 400, 160);
    Choose();
    EXPECT_EQ(int32_t(script_->skipMode), c.skipAfter);
    EXPECT_EQ(int32_t(script_->autoMode), c.autoAfter);
    for (int b = 0; b < kMessageWindowButtons; ++b)
      EXPECT_EQ(script_->display.messageWindow->buttons[size_t(b)]->Params().level, b == c.unlit ? 128 : 255) << b;
  }
}

}  // namespace
