/*
 * Checks text drawing, scrolling and font creation. The first tests draw a made-up block glyph
 * into small pixel buffers, so each expected byte can be worked out by hand. The later ones create
 * real fonts and check only what holds for any glyph shape, such as staying within the cell, the
 * layout of the outline bitmap and the fallback for an unknown face.
 */
#include "platform/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "platform/sjis.h"
#include "support/test_support.h"

namespace {

// A font with one known glyph for every code: a width x rows block whose first pixel is off.
class BlockFont : public Font {
 public:
  BlockFont(int width, int rows, int ascent) : Font(LogFont{}), ascent_(ascent) {
    glyph_.width = width;
    glyph_.rows = rows;
    glyph_.left = 1;
    // With top equal to the ascent, the block's first row lands exactly on the y given to TextOut,
    // while left shifts it one pixel to the right.
    glyph_.top = ascent;
    glyph_.advance = width + 2;
    glyph_.mask.assign(static_cast<size_t>(width) * rows, 1);
    // One pixel is off so that the tests can see that unset mask pixels leave the background
    // alone.
    glyph_.mask[0] = 0;
  }
  TextMetrics Metrics() const override {
    TextMetrics m;
    m.tmAscent = ascent_;
    return m;
  }
  const MonoGlyph* Mono(unsigned code) override {
    // Keeps the codes in the order TextOut asks for them, which shows how the text was split into
    // characters.
    codes.push_back(code);
    return &glyph_;
  }
  uint32_t OutlineGray8(unsigned, GlyphMetrics&, uint8_t*, uint32_t) override { return 0; }
  std::vector<unsigned> codes;

 private:
  int ascent_;
  MonoGlyph glyph_;
};

struct Pixels {
  int width, height, bpp;
  std::vector<uint8_t> bytes;
  // The default fill is a marker: a byte that still holds 0xEE was not drawn on.
  Pixels(int w, int h, int b, uint8_t fill = 0xEE) : width(w), height(h), bpp(b), bytes(size_t(w) * h * b / 8, fill) {}
  PixelView View() { return {bytes.data(), static_cast<ptrdiff_t>(width) * bpp / 8, width, height, bpp}; }
  uint8_t* At(int x, int y) { return bytes.data() + (size_t(y) * width + x) * bpp / 8; }
};

TEST(FontTextOut, WritesColourPerDepthAndLeavesTheRest) {
  BlockFont font(2, 2, 2);
  Pixels p32(8, 4, 32), p16(8, 4, 16), p8(8, 4, 8);
  TextOut(p32.View(), font, 0, 0, "A", 0x112233);
  TextOut(p16.View(), font, 0, 0, "A", 0x0000F8);
  TextOut(p8.View(), font, 0, 0, "A", 0x0F0F0F);
  // The glyph's box is (1, 0) .. (3, 2) with its first pixel off.
  EXPECT_EQ(*p32.At(1, 0), 0xEE);
  // The colour has red in its low byte, so 0x112233 is blue 0x11, green 0x22 and red 0x33, and a
  // 32-bit pixel stores blue first and 0 last.
  const uint8_t expect32[4] = {0x11, 0x22, 0x33, 0};
  EXPECT_EQ(std::memcmp(p32.At(2, 0), expect32, 4), 0);
  EXPECT_EQ(std::memcmp(p32.At(1, 1), expect32, 4), 0);
  EXPECT_EQ(*p32.At(3, 0), 0xEE);
  uint16_t v16;
  std::memcpy(&v16, p16.At(2, 1), 2);
  // Red 0xF8 loses its low three bits and becomes 31, which goes into bits 10 to 14 of the 16-bit
  // pixel.
  EXPECT_EQ(v16, 0x7C00);
  EXPECT_EQ(*p8.At(2, 1), 15);
  EXPECT_EQ(*p8.At(0, 0), 0xEE);
}

TEST(FontTextOut, ClipsToViewAndClipRectangle) {
  BlockFont font(4, 4, 4);
  Pixels p(4, 4, 8, 0);
  TextOut(p.View(), font, -3, -2, "A", 0xFFFFFF);  // box (-2, -2) .. (2, 2)
  TextOut(p.View(), font, 1, 1, "A", 0x808080);    // box (2, 1) .. (6, 5)
  PixelRect clip{0, 3, 4, 4};
  // The box is (0, 0) .. (4, 4), but the clip leaves only row 3, where it also covers the two
  // pixels of the block before.
  TextOut(p.View(), font, -1, 0, "A", 0x404040, &clip);
  // Each block's first pixel is off: (-2, -2) of the first is outside, (2, 1) of the second shows.
  std::vector<uint8_t> expect = {
      255,  255,  0,    0,     //
      255,  255,  0,    0x80,  //
      0,    0,    0x80, 0x80,  //
      0x40, 0x40, 0x40, 0x40,
  };
  EXPECT_EQ(p.bytes, expect);
}

TEST(FontTextOut, WalksDoubleByteCharactersAndStopsAtALoneLeadByte) {
  BlockFont font(1, 1, 1);
  Pixels p(64, 2, 8);
  // The lone 0x82 at the end announces a second byte that isn't there, so it must neither be drawn
  // nor cause a read beyond the text.
  std::string text = Sjis(u8"aあ") + "\x82";
  TextOut(p.View(), font, 0, 0, text, 0);
  EXPECT_EQ(font.codes, (std::vector<unsigned>{'a', 0x82A0}));
}

TEST(FontScroll, MovesAreaUpInsideClipAndKeepsUncoveredRows) {
  Pixels p(3, 4, 8);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 3; ++x) *p.At(x, y) = static_cast<uint8_t>(y * 10 + x);
  PixelRect area{0, 0, 2, 4};
  ScrollPixels(p.View(), 0, -2, area, area);
  // Rows 2 and 3 move to rows 0 and 1, but only in the two columns of the area, so the third
  // column keeps 2, 12, 22 and 32. The rows that were moved from keep their old pixels as well.
  std::vector<uint8_t> expect = {20, 21, 2, 30, 31, 12, 20, 21, 22, 30, 31, 32};
  EXPECT_EQ(p.bytes, expect);
  ScrollPixels(p.View(), 1, 1, {0, 0, 3, 4}, {0, 0, 3, 4});
  EXPECT_EQ(*p.At(1, 1), 20);
  // Source and target overlap here. Copying from the top down would overwrite the 21 at (1, 2)
  // with 30 before it is moved, so the copy has to start from the far end.
  EXPECT_EQ(*p.At(2, 3), 21);
}

TEST(FontFaceName, CutsWithoutSplittingADoubleByteCharacter) {
  LogFont d;
  std::string face = std::string(30, 'a') + Sjis(u8"あい");
  SetFaceName(d, face);
  // The name is 34 bytes and the field takes 31 plus the closing NUL. A cut at 31 would leave half
  // of the first kana, so it falls back to 30.
  EXPECT_EQ(std::string(d.lfFaceName), std::string(30, 'a'));
  SetFaceName(d, Sjis(u8"ＭＳ 明朝"));
  EXPECT_EQ(std::string(d.lfFaceName), Sjis(u8"ＭＳ 明朝"));
}

// Real fonts: the IPA faces that the game's Windows faces map to.
struct RealCase {
  const char* face;
  const char* text;
};

class FontRealFace : public ::testing::TestWithParam<RealCase> {};

TEST_P(FontRealFace, GlyphsRenderInsideTheirCells) {
  LogFont d;
  d.lfHeight = 32;
  SetFaceName(d, Sjis(GetParam().face));
  auto font = CreateFontFromDescription(d);
  ASSERT_NE(font, nullptr);
  TextMetrics m = font->Metrics();
  // A positive lfHeight is the height of the whole cell, ascent and descent together, so 32 must
  // come back unchanged.
  EXPECT_EQ(m.tmHeight, 32);
  EXPECT_GT(m.tmAscent, 24);
  EXPECT_EQ(m.tmAscent + m.tmDescent, 32);
  std::string text = Sjis(GetParam().text);
  for (size_t i = 0; i < text.size(); i += SjisCharLength(text, i)) {
    size_t len = SjisCharLength(text, i);
    // A double-byte character fills a square cell of 32, and a single-byte one is half as wide.
    int cellWidth = len == 2 ? 32 : 16;
    // One cell of margin all round, filled by nothing: every drawn pixel must lie in the cell.
    Pixels p(cellWidth * 3, 96, 32, 0xFF);
    TextOut(p.View(), *font, cellWidth, 32, text.substr(i, len), 0);
    int inside = 0, outside = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        // The buffer starts as 0xFF and drawing writes 0 into the fourth byte, so a nonzero one
        // marks a pixel that was never drawn.
        if (p.At(x, y)[3] != 0) continue;
        (x >= cellWidth && x < 2 * cellWidth && y >= 32 && y < 64 ? inside : outside)++;
      }
    EXPECT_GT(inside, 10) << "character at byte " << i;
    EXPECT_EQ(outside, 0) << "character at byte " << i;
    // The lead byte goes into the high half. The casts stop bytes from 0x80 up from turning
    // negative where char is signed.
    unsigned code = len == 2 ? uint8_t(text[i]) << 8 | uint8_t(text[i + 1]) : uint8_t(text[i]);
    GlyphMetrics gm;
    // Without a buffer the call only returns the size needed; the second call fills a buffer of
    // that size.
    uint32_t size = font->OutlineGray8(code, gm, nullptr, 0);
    ASSERT_GT(size, 0u);
    EXPECT_EQ(size % gm.gmBlackBoxY, 0u);
    // Each row of the outline bitmap is padded to a multiple of 4 bytes.
    EXPECT_EQ(size / gm.gmBlackBoxY % 4, 0u);
    std::vector<uint8_t> buffer(size);
    ASSERT_EQ(font->OutlineGray8(code, gm, buffer.data(), size), size);
    // 65 levels: a fully covered sample is 64.
    EXPECT_EQ(*std::max_element(buffer.begin(), buffer.end()), 64);
  }
}

INSTANTIATE_TEST_SUITE_P(Faces, FontRealFace,
                         ::testing::Values(RealCase{u8"ＭＳ ゴシック", u8"あア漢字ｱｶﾞA"},
                                           RealCase{u8"ＭＳ 明朝", u8"かナ東京ﾃﾞｽz"}));

TEST(FontRealFace, UnknownFaceFallsBackToAJapaneseFace) {
  LogFont d;
  d.lfHeight = 16;
  SetFaceName(d, "NoSuchFaceAnywhere");
  auto font = CreateFontFromDescription(d);
  ASSERT_NE(font, nullptr);
  Pixels p(32, 32, 8, 0);
  TextOut(p.View(), *font, 0, 0, Sjis(u8"漢"), 0xFFFFFF);
  // White drawn on the zero-filled 8-bit buffer gives 255, so this counts drawn pixels; a missing
  // or empty glyph would leave too few.
  EXPECT_GT(std::count(p.bytes.begin(), p.bytes.end(), 255), 10);
}

TEST(FontRealFace, GothicFontHasTheGivenCellHeight) {
  auto font = CreateGothicFont(16);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->Metrics().tmHeight, 16);
  EXPECT_EQ(std::string(font->Description().lfFaceName), Sjis(u8"ＭＳ ゴシック"));
  EXPECT_EQ(font->Description().lfQuality, kAntialiasedQuality);
}

TEST(FontList, FixedPitchFacesAreListedOnceEach) {
  std::vector<std::string> names = ListFixedPitchFaces();
  ASSERT_FALSE(names.empty());
  // A set drops duplicates, so equal sizes mean that no face is listed twice.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  EXPECT_NE(std::find(names.begin(), names.end(), Sjis(u8"ＭＳ ゴシック")), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), Sjis(u8"ＭＳ 明朝")), names.end());
}

}  // namespace
