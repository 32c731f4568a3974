/*
 * Checks the 16-bit canvas and label widgets by comparing whole pixel buffers. ExpectedLabel
 * paints the same text independently from PatternFont, and the label tests hold the widget's
 * canvas against it or against a second label drawn another way. Tests of the waiting forms count
 * frames or read the virtual clock instead, since pixels can't show a pause.
 */
#include "scene/text_widgets16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/input.h"
#include "scene/widget_resources.h"
#include "widget16_fixture.h"

namespace {

// The pixels a label should hold after drawing text from the pen (x, y) in colour: every character
// as its pattern, first the shadow one pixel down and right in black, then the text colour.
std::vector<uint16_t> ExpectedLabel(int w, int h, int x, int y, const std::vector<unsigned>& codes, uint16_t colour) {
  // Bit 15 marks a transparent pixel, so the canvas starts as 0x8000 throughout and each drawn
  // pixel, black shadow included, has the bit clear.
  std::vector<uint16_t> px(size_t(w * h), 0x8000);
  auto put = [&](int px0, int py0, unsigned code, uint16_t value) {
    for (int r = 0; r < PatternFont::kRows; ++r)
      for (int c = 0; c < PatternFont::kWidth; ++c) {
        // The pen is the cell's top left corner: a glyph's first row lies kAscent - kTop below it
        // and its first column kLeft to the right. Pixels beyond the canvas are dropped, not
        // wrapped to the next row.
        const int X = px0 + PatternFont::kLeft + c, Y = py0 + PatternFont::kAscent - PatternFont::kTop + r;
        if (PatternFont::On(code, c, r) && X >= 0 && X < w && Y >= 0 && Y < h) px[size_t(Y * w + X)] = value;
      }
  };
  for (unsigned code : codes) {
    // Shadow and text are painted character by character, not in two passes over the string, so
    // where cells overlap a later shadow covers the earlier character.
    put(x + 1, y + 1, code, 0x0000);
    put(x, y, code, colour & 0x7FFF);
    // Codes from 0x100 up are two-byte characters and take a full 16 pixel cell; the others take
    // half of one.
    x += code >= 0x100 ? 16 : 8;
  }
  return px;
}

TEST(Rgb555ToColorRef, WidensEachChannelWithItsOddBit) {
  struct Case {
    uint16_t colour;
    uint32_t expected;
  };
  // Each 5-bit channel is shifted up by 3, and an odd value also fills the three low bits: 1 gives
  // 0x0F, 2 gives 0x10, 3 gives 0x1F and 31 gives 0xFF. Red ends up in the low byte, so 0x7C00
  // becomes 0x0000FF.
  const Case cases[] = {
      {0x7FFF, 0xFFFFFF}, {0x0421, 0x0F0F0F}, {0x0842, 0x101010}, {0x0000, 0x000000}, {0x8000, 0x000000},
      {0x7C00, 0x0000FF}, {0x03E0, 0x00FF00}, {0x001F, 0xFF0000}, {0x0C63, 0x1F1F1F}, {0x0401, 0x0F000F},
  };
  for (const Case& c : cases) EXPECT_EQ(Rgb555ToColorRef(c.colour), c.expected) << std::hex << c.colour;
  // Narrowed back (>> 3) every channel value comes back as it was.
  for (uint16_t v = 0; v < 32; ++v) {
    const uint32_t ref = Rgb555ToColorRef(uint16_t(v << 10 | v << 5 | v));
    EXPECT_EQ((ref & 0xFF) >> 3, v);
    EXPECT_EQ((ref >> 8 & 0xFF) >> 3, v);
    EXPECT_EQ((ref >> 16 & 0xFF) >> 3, v);
  }
}

using CanvasSprite16Test = Widget16Test;

TEST_F(CanvasSprite16Test, StartsTransparentAndShowsItselfWhole) {
  struct Case {
    int32_t w, h;
    bool made;
  };
  // A zero or negative side leaves the canvas without bits, rows or cell size, yet the object can
  // still be queried and released.
  const Case cases[] = {{8, 4, true}, {1, 1, true}, {0, 5, false}, {5, 0, false}, {-3, 4, false}, {4, -3, false}};
  for (const Case& c : cases) {
    auto* canvas = new CanvasSprite16(c.w, c.h);
    const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h);
    EXPECT_EQ(canvas->GetSurface(), canvas) << what;
    EXPECT_EQ(canvas->Params().mode, 0u) << what;
    EXPECT_EQ(canvas->Params().level, 32) << what;
    if (c.made) {
      EXPECT_EQ(canvas->GetBpp(), 16) << what;
      EXPECT_EQ(canvas->Cell().width, c.w) << what;
      EXPECT_EQ(canvas->Cell().height, c.h) << what;
      EXPECT_EQ(canvas->Cell().source, (Rect{0, 0, c.w, c.h})) << what;
      EXPECT_EQ(canvas->DirtyRect(), (Rect{0, 0, c.w, c.h})) << what;
      EXPECT_EQ(Pixels16(*canvas), std::vector<uint16_t>(size_t(c.w * c.h), 0x8000)) << what;
    } else {
      EXPECT_EQ(canvas->Bits(), nullptr) << what;
      EXPECT_EQ(canvas->GetRows(), 0) << what;
      EXPECT_EQ(canvas->Cell().width, 0) << what;
    }
    canvas->Release();
  }
}

TEST_F(CanvasSprite16Test, AReferencedCanvasLeavesTheScreenAndLivesOn) {
  const int live = LiveSurfaces;
  auto* canvas = new CanvasSprite16(4, 4);
  screen_->AddChild(canvas);
  canvas->AddRef();
  // Destroy takes the canvas off its parent and gives up one reference. The one added above
  // remains, so it returns 1 and the surface lives until Release returns 0.
  EXPECT_EQ(canvas->Destroy(), 1);
  EXPECT_EQ(canvas->Parent(), nullptr);
  EXPECT_EQ(LiveSurfaces, live + 1);
  canvas->FillRect(nullptr, 0x1234, 1);  // still valid
  EXPECT_EQ(canvas->Release(), 0);
  EXPECT_EQ(LiveSurfaces, live);
}

using TextLabelTest = Widget16Test;

TEST_F(TextLabelTest, StartsWithAShadowedCursorOverTheWholeCanvas) {
  auto* panel = new PanelSprite16(6, 5);
  EXPECT_EQ(panel->Params().mode, 0x10000u);
  EXPECT_EQ(panel->Params().level, 20);
  panel->Release();
  auto* label = new TextLabel(40, 24);
  const TextCursor& c = label->Cursor();
  EXPECT_EQ(c.font, DefaultFont);
  EXPECT_EQ(c.area, (Rect{0, 0, 40, 24}));
  EXPECT_EQ(c.style, kTextShadow);
  EXPECT_EQ(c.callback, nullptr);
  EXPECT_EQ(label->Params().mode, 0x10000u);
  EXPECT_EQ(label->PosX(), 0.0f);
  label->Release();
}

TEST_F(TextLabelTest, CanvasHoldsTheMonoTextAs555) {
  struct Case {
    const char* what;
    uint16_t colour;
    int32_t x, y;
    std::string text;
    std::vector<unsigned> codes;
  };
  const Case cases[] = {
      {"white", 0x7FFF, 0, 0, "Ab", {'A', 'b'}},
      {"odd channels", 0x0421, 3, 2, "xy1", {'x', 'y', '1'}},
      {"even channels", 0x0842, 0, 8, "Q", {'Q'}},
      {"flag bit ignored", 0xFC1F, 5, 0, "ab", {'a', 'b'}},
      {"two-byte character", 0x5294, 1, 1, "\x82\xa0z", {0x82A0, 'z'}},
      {"cut at the canvas bottom", 0x3DEF, 32, 16, "w", {'w'}},
  };
  for (const Case& c : cases) {
    auto* label = new TextLabel(40, 24);
    label->SetPen(c.x, c.y);
    label->DrawString(c.colour, c.text);
    EXPECT_EQ(Pixels16(*label), ExpectedLabel(40, 24, c.x, c.y, c.codes, c.colour)) << c.what;
    label->Release();
  }
}

TEST_F(TextLabelTest, DrawCharAndPrintfDrawLikeDrawString) {
  auto* expected = new TextLabel(48, 20);
  // The literal is split because a hex escape takes in all hex digits that follow it, and the 4
  // and 2 would be read as part of \xa0.
  expected->DrawString(0x6318,
                       "\x82\xa0"
                       "42x");
  auto* chars = new TextLabel(48, 20);
  chars->DrawChar(0x6318, 0x82A0);
  chars->DrawChar(0x6318, '4');
  chars->DrawChar(0x6318, '2');
  chars->DrawChar(0x6318, 'x');
  auto* printed = new TextLabel(48, 20);
  printed->Printf(0x6318, "%s%d%c", "\x82\xa0", 42, 'x');
  EXPECT_EQ(Pixels16(*chars), Pixels16(*expected));
  EXPECT_EQ(Pixels16(*printed), Pixels16(*expected));
  // One two-byte character and three single ones: 16 + 3 * 8 = 40.
  EXPECT_EQ(printed->Cursor().x, 40);
  for (TextLabel* l : {expected, chars, printed}) l->Release();
}

TEST_F(TextLabelTest, ClearMakesTheCanvasTransparent) {
  auto* label = new TextLabel(8, 4);
  label->DrawString(0x7FFF, "a");
  label->Clear(0x1234);
  // Clear keeps the colour bits it is given and sets the transparent bit: 0x1234 | 0x8000 =
  // 0x9234, over 8 * 4 = 32 pixels.
  EXPECT_EQ(Pixels16(*label), std::vector<uint16_t>(32, 0x9234));
  label->Release();
}

TEST_F(TextLabelTest, PrintfOutputIsBoundedWithoutSplittingACharacter) {
  // With the wait form and a 1 ms delay every drawn character takes exactly one frame.
  struct Case {
    const char* what;
    std::string text;
    int frames;
  };
  const std::string longText(3000, 'a');
  // This text is kPrintfMax bytes long, one more than fits beside the terminator. The cut would
  // fall between the two bytes of the last character, so the whole character goes and kPrintfMax -
  // 2 remain.
  const std::string splitAtEnd = std::string(TextLabel::kPrintfMax - 2, 'a') + "\x82\xa0";
  const Case cases[] = {
      {"short", "abc", 3},
      {"longer than the buffer", longText, int(TextLabel::kPrintfMax) - 1},
      {"two-byte character across the end", splitAtEnd, int(TextLabel::kPrintfMax) - 2},
  };
  for (const Case& c : cases) {
    auto* label = new TextLabel(16, 16);
    label->SetDelay(1);
    // The counter runs on across prints, so each case starts it again from 0.
    frames_.count = 0;
    label->PrintfWithWait(0x7FFF, "%s", c.text.c_str());
    EXPECT_EQ(frames_.count, c.frames) << c.what;
    label->Release();
  }
}

TEST_F(TextLabelTest, WaitingFormSkipsCode7AndWaitsAfterEachCharacter) {
  auto* label = new TextLabel(64, 16);
  label->SetDelay(10);
  frames_.stepMs = 2;
  // The literal is split after \x07 because c is a hex digit and would become part of the escape.
  label->DrawStringWithWait(0x7FFF,
                            "ab\x07"
                            "c");
  EXPECT_EQ(label->Cursor().event5, 1);
  EXPECT_EQ(label->Cursor().callback, &TextLabelWaitCallback);
  // Four characters of the string, four waits: the skipped code 7 draws nothing but still pauses.
  EXPECT_EQ(Now(), 40u);
  // Three drawn characters of 8 pixels each; code 7 costs a wait but does not move the pen.
  EXPECT_EQ(label->Cursor().x, 24);
  auto* plain = new TextLabel(64, 16);
  plain->DrawString(0x7FFF, "abc");
  EXPECT_EQ(Pixels16(*label), Pixels16(*plain));
  EXPECT_EQ(plain->Cursor().event5, 0);
  EXPECT_EQ(plain->Cursor().callback, nullptr);
  // The plain form draws without waiting, also after the waiting form ran.
  label->DrawString(0x7FFF, "de");
  EXPECT_EQ(Now(), 40u);
  EXPECT_EQ(label->Cursor().callback, nullptr);
  label->Release();
  plain->Release();
}

TEST_F(TextLabelTest, WaitsEndEarlyWhileASkipKeyIsHeldAndANegativeDelayWaitsNot) {
  struct Case {
    const char* what;
    int32_t delay;
    uint32_t held;
    int frames;
  };
  // Printing 123 gives three characters. A delay of 5 takes five 1 ms frames for each, 15 in all,
  // and a held skip key cuts each wait to one frame. Zero and negative delays run no frame at all.
  const Case cases[] = {
      {"delay 5", 5, 0, 15},
      {"skip key held", 5, kInputSkipMask & 0x2000, 3},
      {"no delay", 0, 0, 0},
      {"negative delay", -1, 0, 0},
  };
  for (const Case& c : cases) {
    auto* label = new TextLabel(64, 16);
    label->SetDelay(c.delay);
    TestInput().held = c.held;
    frames_.count = 0;
    label->PrintfWithWait(0x7FFF, "%d", 123);
    EXPECT_EQ(frames_.count, c.frames) << c.what;
    label->Release();
  }
  TestInput() = {};
}

}  // namespace
