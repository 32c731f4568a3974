/*
 * Checks TextPane through what a caller can read back: pen, font, style, colour, dirty rect and
 * the times of character callbacks. PrintTimed passes Note to Print, and Note stamps callTimes_
 * from the virtual clock, so each wait appears as the gap between two entries. Time comes from the
 * frames run, which makes the expected values exact.
 */
#include "scene/text_pane.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/error.h"
#include "base/input.h"
#include "scene/layer.h"
#include "scene/widget_resources.h"
#include "support/test_support.h"
#include "surface/super_font.h"
#include "text_fixture.h"

namespace {

class TextPaneTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    // SetFont writes the global TextPaneFont, so it is reset here to keep one test's face and
    // height out of the next.
    ResetTextPaneFont();
    pane_ = new TextPane(64, 32);
    callTimes_.clear();
  }
  void TearDown() override {
    pane_->Release();
    TextTest::TearDown();
  }
  // Prints the text with the delay, noting the time of each character callback.
  void PrintTimed(const std::string& text, int32_t delay) {
    pane_->Print(nullptr, 0xFFFFFF, delay, text, &TextPaneTest::Note, this);
  }
  static void Note(void* self) {
    auto* test = static_cast<TextPaneTest*>(self);
    test->callTimes_.push_back(test->Now());
  }

  TextPane* pane_ = nullptr;
  std::vector<uint32_t> callTimes_;
};

TEST_F(TextPaneTest, StartsWithTheDefaultFontInBoldWithAShadow) {
  TextCursor& c = pane_->Cursor();
  EXPECT_EQ(c.font, DefaultFont);
  EXPECT_EQ(c.area, (Rect{0, 0, 64, 32}));
  EXPECT_EQ(c.style, kTextBold | kTextShadow);
  EXPECT_EQ(pane_->Params().mode, kBltSourceAlpha);
  EXPECT_EQ(pane_->autoAdvanceTime, 0);
  EXPECT_EQ(pane_->GetWidth(), 64);
  EXPECT_EQ(pane_->GetHeight(), 32);
}

TEST_F(TextPaneTest, PlacesThePenAndClearsTheCanvas) {
  pane_->SetFont(20, 4, {});
  pane_->SetPen(5, 7);
  Point pen;
  pane_->GetPen(&pen);
  EXPECT_EQ(pen, (Point{5, 7}));
  // NewLine returns x to 0 and moves y down by the line height, font size 20 plus spacing 4: 7 +
  // 24 = 31.
  pane_->NewLine();
  pane_->GetPen(&pen);
  EXPECT_EQ(pen, (Point{0, 31}));
  Point size;
  pane_->GetFontSize(&size);
  EXPECT_EQ(size, (Point{20, 24}));

  pane_->Clear(0x123456);
  EXPECT_EQ(PixelAt(*pane_, 10, 10), 0xFF123456u);  // the colour, fully transparent
}

TEST_F(TextPaneTest, SetFontMakesTheOverrideAndTheSupersampledFont) {
  pane_->SetFont(32, 3, {});
  Point size;
  pane_->GetFontSize(&size);
  EXPECT_EQ(size, (Point{32, 35}));
  EXPECT_STREQ(TextPaneFont.lfFaceName, Sjis(u8"ＭＳ ゴシック").c_str());
  EXPECT_EQ(TextPaneFont.lfHeight, 32);
  EXPECT_EQ(TextPaneFont.lfCharSet, kShiftJisCharSet);
  EXPECT_EQ(TextPaneFont.lfPitchAndFamily, kFixedPitch | kFamilyModern);
  TextCursor& c = pane_->Cursor();
  ASSERT_NE(c.fontOverride, nullptr);
  ASSERT_NE(c.superFont, nullptr);
  EXPECT_EQ(c.superFont->Description().lfHeight, 32);
  EXPECT_EQ(c.fontContext, nullptr);

  const std::string face = Sjis(u8"ＭＳ 明朝");
  pane_->SetFont(24, 0, face);
  EXPECT_STREQ(TextPaneFont.lfFaceName, face.c_str());
  EXPECT_STREQ(c.superFont->Description().lfFaceName, face.c_str());
}

TEST_F(TextPaneTest, DrawTokensSwapsTheColourAndClearsTheCursorCallback) {
  pane_->Cursor().event5 = 1;
  MessageToken end[] = {{kTokenEnd, 0}};
  pane_->DrawTokens(nullptr, 0x102030, 0, end, nullptr, nullptr);
  // Red and blue trade places in the colour passed to DrawTokens, while the colour token in the
  // next test is stored as given.
  EXPECT_EQ(pane_->GetColor(), 0x302010u);
  EXPECT_EQ(pane_->GetCharEventFlag(), 0);
  EXPECT_EQ(pane_->delayEnabled, 1);
}

TEST_F(TextPaneTest, TokensSwitchDelayColourAndStyle) {
  pane_->SetStyle(0);
  MessageToken tokens[] = {{kTokenDelay, 7},   {kTokenColor, 0x0000FF}, {kTokenBold, 1},  {kTokenShadow, 1},
                           {kTokenOutline, 1}, {kTokenDelayEnabled, 0}, {kTokenNone, 5},  {kTokenBuffer, 0},
                           {kTokenBold, 0},    {kTokenEnd, 0},          {kTokenChar, 'x'}};
  // Bold is switched on and off again, so from a style of 0 only shadow and outline remain.
  pane_->RunTokens(nullptr, tokens);
  EXPECT_EQ(pane_->delay, 7);
  EXPECT_EQ(pane_->delayEnabled, 0);
  EXPECT_EQ(pane_->GetColor(), 0x0000FFu);
  EXPECT_EQ(pane_->GetStyle(), kTextShadow | kTextOutline);
  Point pen;
  pane_->GetPen(&pen);
  EXPECT_EQ(pen.x, 0);  // nothing after the terminator ran
}

TEST_F(TextPaneTest, WaitsTheDelayAfterEachCharacter) {
  // Five frames of 2 ms make up each 10 ms wait. A callback comes before its character's wait,
  // hence the first call at 0 and a clock that ends 10 past the last call.
  frames_.stepMs = 2;
  PrintTimed("abcd", 10);
  EXPECT_EQ(callTimes_, (std::vector<uint32_t>{0, 10, 20, 30}));
  EXPECT_EQ(Now(), 40u);
  Point pen;
  pane_->GetPen(&pen);
  EXPECT_EQ(pen.x, 32);  // four half cells of 16
}

TEST_F(TextPaneTest, AClickShortensOnlyTheWaitInProgress) {
  frames_.onFrame = [this](int) {
    // The second character is printed at 10 and would wait until 20. The click at 15 ends that
    // wait, the third follows at once, and its own wait runs the full 10 ms to 25.
    if (Now() == 15) TestInput().pressed = kInputLeftClick;
  };
  PrintTimed("abcd", 10);
  EXPECT_EQ(callTimes_, (std::vector<uint32_t>{0, 10, 15, 25}));
}

TEST_F(TextPaneTest, PrintsWithoutWaits) {
  static const int32_t instantOn = 1;
  struct Case {
    const char* name;
    uint32_t held;
    int32_t delay;
    const int32_t* instant;
    size_t callbacks;
    uint32_t elapsed;
  } cases[] = {
      {"left Ctrl held", kInputLeftCtrl, 10, &kInstantTextOff, 3, 0},
      {"right Ctrl held", kInputRightCtrl, 10, &kInstantTextOff, 3, 0},
      {"instant text", 0, 10, &instantOn, 3, 0},
      {"no delay", 0, 0, &kInstantTextOff, 0, 0},
      {"skip key held: one frame each", kInputLeftShift, 10, &kInstantTextOff, 3, 3},
  };
  // Ctrl and instant text drop the waits but keep the three callbacks; a delay of 0 drops the
  // callbacks too. The skip key cuts each wait to one 1 ms frame, hence 3.
  for (const Case& c : cases) {
    callTimes_.clear();
    const uint32_t start = Now();
    TestInput().held = c.held;
    InstantTextSwitch = c.instant;
    frames_.onFrame = [&](int) { TestInput().held = c.held; };
    PrintTimed("abc", c.delay);
    EXPECT_EQ(callTimes_.size(), c.callbacks) << c.name;
    EXPECT_EQ(Now() - start, c.elapsed) << c.name;
  }
  // InstantTextSwitch is a global pointer, so it is aimed back at kInstantTextOff for the tests
  // that follow.
  InstantTextSwitch = &kInstantTextOff;
}

TEST_F(TextPaneTest, DelayDisabledByATokenSkipsWaitsAndCallbacks) {
  MessageToken tokens[] = {{kTokenChar, 'a'}, {kTokenDelayEnabled, 0}, {kTokenChar, 'b'}, {kTokenEnd, 0}};
  // The first character gets its callback at 0 and its 10 ms wait. The token then turns the delay
  // off, so the second adds neither a call nor time.
  pane_->DrawTokens(nullptr, 0, 10, tokens, &TextPaneTest::Note, this);
  EXPECT_EQ(callTimes_, (std::vector<uint32_t>{0}));
  EXPECT_EQ(Now(), 10u);
}

TEST_F(TextPaneTest, AnExceptionWhilePrintingClosesTheSupersampledFontContext) {
  // SetFont gives the cursor its superFont. Without one, antialiased text is drawn by the plain
  // renderer and there would be no scratch surface to watch.
  pane_->SetFont(16, 0, {});
  pane_->SetStyle(pane_->GetStyle() | kTextAntialiased);
  SuperFont* superFont = pane_->Cursor().superFont;
  const int locks = superFont->Scratch()->DcLockCount();
  int printed = 0;
  // Throws from the second of four callbacks, in the middle of the print, so the font context and
  // the DC lock have to be given back as the exception passes through.
  auto abort = [](void* count) {
    if (++*static_cast<int*>(count) == 2) throw ScriptException{ScriptRequest::ReprintMessage};
  };
  try {
    pane_->Print(nullptr, 0xFFFFFF, 5, "abcd", abort, &printed);
    FAIL() << "no exception";
  } catch (const ScriptException& e) {
    EXPECT_EQ(int32_t(e.code), 3);
  }
  EXPECT_EQ(printed, 2);
  EXPECT_EQ(pane_->Cursor().fontContext, nullptr);
  EXPECT_EQ(superFont->Scratch()->DcLockCount(), locks);
}

TEST_F(TextPaneTest, AntialiasedTextWithoutAFontOfItsOwnDrawsWithThePlainRenderer) {
  pane_->SetStyle(kTextAntialiased);
  pane_->Print(nullptr, 0xFFFFFF, 0, "ab", nullptr, nullptr);
  Point pen;
  pane_->GetPen(&pen);
  EXPECT_EQ(pen.x, 16);
}

TEST_F(TextPaneTest, DrawnCharactersMarkTheCanvasDirty) {
  pane_->SetDirtyRect({});
  pane_->SetStyle(0);
  pane_->SetPen(10, 4);
  pane_->Print(nullptr, 0xFFFFFF, 0, "a", nullptr, nullptr);
  // The marked area is a full 16 by 16 cell from the pen at (10, 4), although a half-width
  // character advances the pen by only 8.
  EXPECT_EQ(pane_->DirtyRect(), (Rect{10, 4, 26, 20}));
}

}  // namespace
