#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "glyph_test_fonts.h"
#include "support/test_support.h"
#include "surface/super_font.h"
#include "surface/surface32.h"
#include "surface/text_cursor.h"

namespace {

// The large font of a SuperFont: a mono glyph covering the cell's top-left 4 x 4 block fully, the
// next block to its right by 8 of 16 pixels; the 1x font draws one dot.
class BlockFont : public DotFont {
 public:
  explicit BlockFont(int32_t height) : DotFont(height, height) {
    block_.width = 8;
    block_.rows = 4;
    block_.top = height;
    block_.advance = 8;
    block_.mask = {1, 1, 1, 1, 1, 1, 0, 0,  //
                   1, 1, 1, 1, 1, 1, 0, 0,  //
                   1, 1, 1, 1, 1, 1, 0, 0,  //
                   1, 1, 1, 1, 1, 1, 0, 0};
  }
  const MonoGlyph* Mono(unsigned code) override { return Description().lfHeight > 16 ? &block_ : DotFont::Mono(code); }

 private:
  MonoGlyph block_;
};

std::unique_ptr<Font> MakeBlockFont(const LogFont& d) { return std::make_unique<BlockFont>(d.lfHeight); }
std::unique_ptr<Font> NoMincho(const LogFont& d) {
  if (std::string(d.lfFaceName) == Sjis(u8"ＭＳ 明朝")) return nullptr;
  return MakeBlockFont(d);
}

struct Made {
  SuperFont* font;
  explicit Made(SuperFont::FontFactory f = MakeBlockFont) : font(new SuperFont(f)) {}
  ~Made() { font->Release(); }
};

TEST(GlyphSuperFont, DefaultsAndScratchSize) {
  Made m;
  EXPECT_EQ(m.font->Description().lfHeight, 16);
  EXPECT_EQ(std::string(m.font->Description().lfFaceName), Sjis(u8"ＭＳ 明朝"));
  EXPECT_EQ(m.font->Scratch(), nullptr);
  EXPECT_NE(m.font->SetFont(Sjis(u8"ＭＳ ゴシック"), 16), nullptr);
  ASSERT_NE(m.font->Scratch(), nullptr);
  EXPECT_EQ(m.font->Scratch()->GetWidth(), 64);
  EXPECT_EQ(m.font->Scratch()->GetRows(), 64);
  EXPECT_EQ(m.font->Scratch()->GetBpp(), 8);
  EXPECT_EQ(m.font->Scratch()->DcLockCount(), 1);
  EXPECT_EQ(m.font->Description().lfHeight, 16);
}

TEST(GlyphSuperFont, AFaceWithoutAFontFallsBackInsteadOfLeavingNoScratch) {
  Made m(NoMincho);
  EXPECT_NE(m.font->SetFont(Sjis(u8"ＭＳ 明朝"), 16), nullptr);
  ClearSurface target(16, 16);
  Rect touched;
  m.font->DrawCharOnce(&target, 0, 0, 0x82A0, 0xFFFFFF, 1, &touched);
  EXPECT_EQ(touched, (Rect{0, 0, 16, 16}));
  EXPECT_NE(At(target, 0, 0).t, 255);
}

TEST(GlyphSuperFont, CellsAreHalfWidthForOneByteCharactersAndCutToTheTarget) {
  Made m;
  m.font->SetFont("x", 16);
  ClearSurface target(40, 20);
  Rect r;
  m.font->DrawCharOnce(&target, 2, 1, 'A', 0, 1, &r);
  EXPECT_EQ(r, (Rect{2, 1, 10, 17}));
  m.font->DrawCharOnce(&target, 30, 10, 0x82A0, 0, 1, &r);
  EXPECT_EQ(r, (Rect{30, 10, 40, 20}));
  m.font->DrawCharOnce(&target, 40, 0, 0x82A0, 0, 1, &r);
  EXPECT_EQ(r, (Rect{}));
  // Cut at the left edge: the blocks stay aligned with the cell, so the first full block (the
  // cell's column 0) is off the target and column 1's half block lands on target column 0.
  target.FillRect(nullptr, 0, 0);
  m.font->DrawCharOnce(&target, -1, 0, 0x82A0, 0xFFFFFF, 2, &r);
  EXPECT_EQ(r, (Rect{0, 0, 15, 16}));
  EXPECT_EQ(At(target, 0, 0).t, uint8_t(255 - (255 * 120 + 0) / 255));
  EXPECT_EQ(At(target, 1, 0).t, 255);
}

struct DownsampleCase {
  int32_t variant;
  Bgrt before;
  int coverage;  // scratch pixels of 15 in the block
  Bgrt after;
};

TEST(GlyphSuperFont, DownsampleFormulasOfBothModes) {
  // Colour red 200, green 100, blue 50 (0x00BBGGRR).
  const uint32_t colour = 0x003264C8;
  auto mix = [](int c, int old, int g) { return uint8_t((c * g + old * (255 - g)) / 255); };
  auto t = [](int b, int oldT) { return uint8_t(255 - (255 * b + (255 - oldT) * (255 - b)) / 255); };
  const DownsampleCase cases[] = {
      // Mode 1 on a clear pixel: the colour exactly, opacity from coverage (240 -> T 15).
      {0, {9, 9, 9, 255}, 16, {50, 100, 200, 15}},
      {0, {9, 9, 9, 255}, 1, {50, 100, 200, t(15, 255)}},
      // Mode 1 on an opaque pixel: blended by coverage.
      {0, {10, 20, 30, 0}, 8, {mix(50, 10, 120), mix(100, 20, 120), mix(200, 30, 120), 0}},
      {0, {10, 20, 30, 100}, 4, {mix(50, 10, 160), mix(100, 20, 160), mix(200, 30, 160), t(60, 100)}},
      // Mode 2: blended by coverage whatever the transparency.
      {1, {9, 9, 9, 255}, 16, {mix(50, 9, 240), mix(100, 9, 240), mix(200, 9, 240), 15}},
      {1, {10, 20, 30, 0}, 8, {mix(50, 10, 120), mix(100, 20, 120), mix(200, 30, 120), 0}},
      // No coverage: unchanged.
      {0, {1, 2, 3, 4}, 0, {1, 2, 3, 4}},
  };
  for (const DownsampleCase& c : cases) {
    SCOPED_TRACE(c.variant * 100 + c.coverage);
    uint8_t scratch[4 * 8] = {};  // one 4 x 4 block, pitch 8
    for (int i = 0; i < c.coverage; ++i) scratch[(i / 4) * 8 + i % 4] = 15;
    Bgrt pixel = c.before;
    DownsampleGlyph4x(colour, 1, reinterpret_cast<uint8_t*>(&pixel), 4, scratch, 8, 1, c.variant);
    EXPECT_EQ(pixel, c.after);
  }
}

TEST(GlyphSuperFont, ReleaseCountsDownAndIgnoresZero) {
  auto* font = new SuperFont(MakeBlockFont);
  EXPECT_EQ(font->AddRef(), 2);
  EXPECT_EQ(font->Release(), 1);
  EXPECT_EQ(font->Release(), 0);  // destroyed here
}

TEST(GlyphSuperFont, DirectModeDrawsMonoTextAtTheCellCorner) {
  Made m;
  m.font->SetFont("x", 16);
  ClearSurface target(20, 20);
  Rect r;
  m.font->DrawCharOnce(&target, 3, 4, 'A', 0x0000FF, 0, &r);
  EXPECT_EQ(r, (Rect{3, 4, 11, 20}));
  EXPECT_EQ(At(target, 3, 4), (Bgrt{0, 0, 255, 0}));
  EXPECT_EQ(target.DcLockCount(), 0);
}

TEST(GlyphSuperFont, TheCursorHandsAntialiasedPassesToTheSuperFont) {
  Made m;
  m.font->SetFont("x", 16);
  ClearSurface target(32, 32);
  TextCursor cursor;
  TextCursor::Init(cursor);
  cursor.area = {0, 0, 32, 32};
  cursor.style = kTextAntialiased | kTextShadow;
  cursor.superFont = m.font;
  SuperFontContext context;
  m.font->BeginDraw(context, &target, 1);
  cursor.fontContext = &context;
  target.DrawChar(cursor, 0x82A0);
  m.font->EndDraw(context);
  // The shadow at (1, 1), then the fill at (0, 0), both full blocks in the cell's first column.
  EXPECT_EQ(At(target, 0, 0), (Bgrt{255, 255, 255, 15}));
  EXPECT_EQ(At(target, 1, 1).b, 0);
  EXPECT_EQ(target.DirtyRect(), (Rect{0, 0, 17, 17}));
  EXPECT_EQ(m.font->Scratch()->DcLockCount(), 1);
}

// The real faces through the whole path: every glyph's ink stays inside its cell.
TEST(GlyphSuperFont, RealFacesDrawKanaKanjiAndHalfWidthKatakanaInsideTheirCells) {
  for (const char* face : {u8"ＭＳ ゴシック", u8"ＭＳ 明朝"}) {
    SCOPED_TRACE(face);
    Made m(CreateFontFromDescription);
    ASSERT_NE(m.font->SetFont(Sjis(face), 32), nullptr);
    std::string text = Sjis(u8"あ漢ｶ");
    uint32_t codes[] = {uint32_t(uint8_t(text[0]) << 8 | uint8_t(text[1])),
                        uint32_t(uint8_t(text[2]) << 8 | uint8_t(text[3])), uint8_t(text[4])};
    for (uint32_t code : codes) {
      ClearSurface target(96, 96);
      Rect r;
      m.font->DrawCharOnce(&target, 32, 32, code, 0xFFFFFF, 1, &r);
      int inside = 0, outside = 0;
      for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x)
          if (At(target, x, y).t != 255) (r.Contains(x, y) ? inside : outside)++;
      EXPECT_GT(inside, 20) << code;
      EXPECT_EQ(outside, 0) << code;
      EXPECT_EQ(r.Width(), code >= 0x100 ? 32 : 16);
    }
  }
}

}  // namespace
