/*
 * Checks the message window's geometry, its background colouring, its frame corners and the way a
 * changed font cuts a message short. The fixture puts a window on top of the text fixture, and the
 * cases read back its sprites, pane and pixels or call ApplyMessageWindowColor and
 * AbortOnFontChange directly. AbortOnFontChange is also handed to the pane as its drawing
 * callback, where its exception has to unwind through DrawTokens.
 */
#include "scene/message_window.h"

#include <gtest/gtest.h>

#include "base/error.h"
#include "base/settings.h"
#include "scene/canvas_sprite.h"
#include "scene/cell_sprite.h"
#include "scene/text_pane.h"
#include "scene/widget_resources.h"
#include "text_fixture.h"

namespace {

class MessageWindowTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    // The last four numbers shrink the text pane: 24 and 40 come off the width, 44 and 16 off the
    // height, which gives 800 - 64 = 736 by 200 - 60 = 140.
    window_ = new MessageWindow(800, 200, 24, 40, 44, 16);
    window_->SetPos(0, 400);
  }
  void TearDown() override {
    window_->Destroy();
    TextTest::TearDown();
  }
  CanvasSprite& Background() const { return *window_->Background(); }

  MessageWindow* window_ = nullptr;
};

TEST_F(MessageWindowTest, ButtonsAndTheirHitRectangles) {
  // Hit rectangles include the window's position, while the buttons are placed relative to the
  // window: button 0 sits at y 40 in a window at y 400, hence 440. The table needs a row for each
  // of kMessageWindowButtons.
  const Rect hits[] = {
      {752, 440, 800, 464}, {752, 464, 800, 488}, {752, 488, 800, 512}, {752, 512, 800, 536}, {752, 536, 800, 560}};
  for (int i = 0; i < kMessageWindowButtons; ++i) {
    EXPECT_EQ(window_->hitRects[size_t(i)], hits[i]) << i;
    CellSprite& button = *window_->buttons[size_t(i)];
    EXPECT_EQ(button.Parent(), window_);
    EXPECT_EQ(button.GetSurface(), SystemImage);
    EXPECT_EQ(button.Cell().source, (Rect{752, 288 + 24 * i, 800, 312 + 24 * i})) << i;
    EXPECT_EQ(button.Cell().width, 48);
    EXPECT_EQ(button.Cell().height, 24);
    EXPECT_EQ(button.PosX(), 752.0f);
    EXPECT_EQ(button.PosY(), float(40 + 24 * i));
    EXPECT_EQ(button.Params().mode, 0x10002u);
    EXPECT_EQ(button.Params().level, 128);
    EXPECT_NE(button.Pending() & kChangeAppearance, 0u);
  }
  EXPECT_EQ(window_->Pane()->GetWidth(), 736);
  EXPECT_EQ(window_->Pane()->GetHeight(), 140);
  EXPECT_EQ(window_->Pane()->GetStyle() & kTextAntialiased, 0u);
}

TEST_F(MessageWindowTest, ColourApplierMasksTheSheetsBackdrop) {
  struct Case {
    uint8_t r, g, b, alpha;
    uint32_t keep;  // the channels of the sheet that survive, as 0xRRGGBB
  } cases[] = {{255, 0, 0, 200, 0xFF0000}, {0, 255, 0, 0, 0x00FF00}, {0xF0, 0x0F, 0xFF, 255, 0xF00FFF}};
  for (const Case& c : cases) {
    GameSettings settings = SettingsBlock;
    settings.windowR = c.r;
    settings.windowG = c.g;
    settings.windowB = c.b;
    settings.windowAlpha = c.alpha;
    // Cleared first, so the 0x10002 check below cannot pass on a value left from before the call.
    Background().Params().mode = 0;
    Background().MarkChanged(0);
    ApplyMessageWindowColor(window_, settings);
    // The expected pixel is masked straight from the sheet, whose backdrop starts at row 40. The
    // second case keeps green after the first kept red, so masking the previous result again would
    // give black. The alpha is expected in the sprite's level and not in the pixels.
    for (auto [x, y] : {std::pair{0, 0}, {123, 77}, {799, 199}})
      EXPECT_EQ(PixelAt(Background(), x, y), SheetColour(x, y + 40) & c.keep) << x << "," << y;
    EXPECT_EQ(Background().Params().mode, 0x10002u);
    EXPECT_EQ(Background().Params().level, c.alpha);
    EXPECT_NE(Background().Pending() & kChangeAppearance, 0u);
  }
}

TEST_F(MessageWindowTest, ColourApplierNeedsAWindow) {
  GameSettings settings = SettingsBlock;
  settings.windowAlpha = 7;
  ApplyMessageWindowColor(nullptr, settings);
  // 128 is the level from before the call; the 7 in the settings must not reach this window.
  EXPECT_EQ(Background().Params().level, 128);
}

TEST_F(MessageWindowTest, FontChangeAbortsTheMessage) {
  EXPECT_NO_THROW(AbortOnFontChange(nullptr));
  uint32_t changed = 0;
  EXPECT_NO_THROW(AbortOnFontChange(&changed));
  changed = kSettingsChangedStopSkip;
  EXPECT_NO_THROW(AbortOnFontChange(&changed));
  changed = kSettingsChangedFont;
  try {
    AbortOnFontChange(&changed);
    FAIL() << "no exception";
  } catch (const ScriptException& e) {
    EXPECT_EQ(int32_t(e.code), 3);
  }
}

TEST_F(MessageWindowTest, FontChangeWhilePrintingLeavesThePaneUsable) {
  TextPane& pane = *window_->Pane();
  pane.SetFont(16, 0, {});
  pane.SetStyle(pane.GetStyle() | kTextAntialiased);
  uint32_t changed = 0;
  frames_.onFrame = [&changed](int frame) {
    if (frame == 25) changed = kSettingsChangedFont;
  };
  MessageTokenArray tokens;
  ParseMessageText(nullptr, tokens, "abcdefgh");
  EXPECT_THROW(pane.DrawTokens(nullptr, 0xFFFFFF, 10, tokens.data(), AbortOnFontChange, &changed), ScriptException);
  Point pen;
  pane.GetPen(&pen);
  EXPECT_EQ(pen.x, 8 * 4);  // the fourth character's callback saw the flag
  // A callback that still saw the flag would throw again. With the pen back at 0, eight characters
  // of 8 pixels end at 64.
  changed = 0;
  pane.Clear(0);
  pane.SetPen(0, 0);
  pane.DrawTokens(nullptr, 0xFFFFFF, 0, tokens.data(), AbortOnFontChange, &changed);
  pane.GetPen(&pen);
  EXPECT_EQ(pen.x, 8 * 8);
}

// The corners add nothing at level 0 and cut the background's opacity by the sheet's: an opaque
// corner of the sheet leaves a clear corner.
TEST_F(MessageWindowTest, FramePainterCutsTheCornersOfStylesOneAndTwo) {
  sheet_->FillRect(nullptr, 0, 0);
  // The rest of the sheet is clear, so corners taken from outside this strip would leave the fill
  // unchanged and fail the check.
  sheet_->FillRectXYWH(128, 0, 128, 16, 0xFFFFFF, 255);
  sheet_->FillRectXYWH(128, 0, 1, 1, 0xFFFFFF, 0);  // a clear pixel at style 1's top-left
  struct Case {
    int32_t style;
    bool corners;
  } cases[] = {{1, true}, {2, true}, {0, false}, {3, false}};
  for (const Case& c : cases) {
    window_->SetFrameStyle(c.style, 0x000000);
    EXPECT_EQ(window_->frameStyle, c.style);
    EXPECT_EQ(Background().Params().mode, 0x10002u);
    // The middle keeps the fill: black at opacity 1.
    EXPECT_EQ(PixelAt(Background(), 400, 100), 0xFE000000u);
    const int corners[4][2] = {{0, 0}, {784, 0}, {0, 184}, {784, 184}};
    for (int i = 0; i < 4; ++i) {
      // The top byte holds opacity inverted: 1 is stored as 0xFE and fully clear as 0xFF. Sampling
      // 3 right and 5 down inside each 16-pixel corner avoids the clear pixel at the origin, which
      // has its own check below.
      const uint32_t p = PixelAt(Background(), corners[i][0] + 3, corners[i][1] + 5);
      EXPECT_EQ(p, c.corners ? 0xFF000000u : 0xFE000000u) << c.style << " corner " << i;
    }
    EXPECT_EQ(PixelAt(Background(), 0, 0), c.style == 1 ? 0xFE000000u : c.corners ? 0xFF000000u : 0xFE000000u);
  }
  window_->SetFrameStyle(1, 0x123456);
  EXPECT_EQ(window_->frameColour, 0x123456u);
}

}  // namespace
