#include "surface/glyph_coverage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "glyph_test_fonts.h"
#include "support/test_support.h"
#include "surface/dib.h"
#include "surface/glyph_draw.h"
#include "surface/super_font.h"

namespace {

uint32_t Next(uint32_t& seed) {
  seed = seed * 1664525u + 1013904223u;
  return seed >> 8;
}

// Every coverage value, every transparency and a spread of colours through the vector blend and
// its scalar tail, against the reduction's own blend on a scratch holding the same sums.
TEST(GlyphCoverage, BlendEqualsTheReductionsBlendForEverySumAndTransparency) {
  constexpr int kColumns = 259;  // vector steps and a tail
  uint32_t seed = 7;
  for (int32_t variant : {0, 1, 2}) {
    for (uint32_t colour : {0x00000000u, 0x00FFFFFFu, 0x003264C8u, 0x00FF0080u}) {
      for (int t = 0; t < 256; ++t) {
        std::vector<uint8_t> coverage(kColumns), scratch(4 * 4 * kColumns, 0);
        std::vector<uint32_t> before(kColumns);
        for (int c = 0; c < kColumns; ++c) {
          coverage[size_t(c)] = static_cast<uint8_t>(c % 256);
          scratch[4 * size_t(c)] = coverage[size_t(c)];  // one byte of the block holds the whole sum
          before[size_t(c)] = uint32_t(t) << 24 | (Next(seed) & 0xFFFFFF);
        }
        std::vector<uint32_t> ours = before, reference = before;
        BlendGlyphCoverage(colour, 1, reinterpret_cast<uint8_t*>(ours.data()), 0, coverage.data(), 0, kColumns,
                           variant);
        DownsampleGlyph4x(colour, 1, reinterpret_cast<uint8_t*>(reference.data()), 0, scratch.data(), 4 * kColumns,
                          kColumns, variant);
        for (int c = 0; c < kColumns; ++c)
          ASSERT_EQ(ours[size_t(c)], reference[size_t(c)])
              << "variant " << variant << " colour " << colour << " T " << t << " coverage " << c % 256;
      }
    }
  }
}

TEST(GlyphCoverage, ReductionKeepsTheBoxOfCoveredPixels) {
  // A 3 x 2 cell whose 4x scratch has ink in block (1, 0) and block (2, 1) only.
  std::vector<uint8_t> scratch(12 * 8, 0);
  scratch[0 * 12 + 5] = 15;
  scratch[3 * 12 + 7] = 15;
  scratch[7 * 12 + 11] = 200;
  scratch[6 * 12 + 8] = 100;  // 300 in all: cut to 255
  GlyphCoverage g = ReduceGlyph4x(scratch.data(), 12, 3, 2);
  EXPECT_EQ(g.box, (Rect{1, 0, 3, 2}));
  ASSERT_EQ(g.values.size(), 4u);
  EXPECT_EQ(g.At(1, 0), 30);
  EXPECT_EQ(g.At(2, 0), 0);
  EXPECT_EQ(g.At(1, 1), 0);
  EXPECT_EQ(g.At(2, 1), 255);
  std::vector<uint8_t> blank(12 * 8, 0);
  EXPECT_TRUE(ReduceGlyph4x(blank.data(), 12, 3, 2).box.IsEmpty());
}

// A target of random pixels, with a seed per case.
struct NoisySurface : Surface32 {
  NoisySurface(int32_t w, int32_t h, uint32_t seed) {
    Create(w, h);
    for (int32_t y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(PixelAddress(0, y));
      for (int32_t x = 0; x < w; ++x) row[x] = Next(seed) | (Next(seed) & 0xFF) << 24;
    }
  }
};

// What a supersampled pass draws, computed the long way: the glyph at 4x in a scratch bitmap of
// its own and every 4 x 4 block reduced and blended over the cut cell.
void ReferencePass(Surface& target, const LogFont& large, int32_t height, int32_t x, int32_t y, uint32_t code,
                   uint32_t colour, int32_t mode) {
  const bool twoByte = code >= 0x100;
  const int32_t w = twoByte ? height : height / 2;
  const Rect cell = IntersectRect({x, y, x + w, y + height}, target.Bounds());
  if (cell.IsEmpty()) return;
  std::unique_ptr<Font> font = CreateFontFromDescription(large);
  ASSERT_NE(font, nullptr);
  Dib scratch(8);
  ASSERT_EQ(scratch.Create(4 * height, 4 * height), 1);
  const char bytes[2] = {static_cast<char>(twoByte ? code >> 8 : code), static_cast<char>(code)};
  TextOut(DibPixels(scratch), *font, 0, 0, std::string_view(bytes, twoByte ? 2 : 1), 0x0F0F0F);
  DownsampleGlyph4x(colour, cell.Height(), target.PixelAddress(cell.left, cell.top), target.GetPitch(),
                    scratch.PixelAddress(4 * (cell.left - x), 4 * (cell.top - y)), scratch.GetPitch(), cell.Width(),
                    mode - 1);
}

TEST(GlyphCoverage, SupersampledTextIsPixelIdenticalCachedAndUncached) {
  struct Case {
    int32_t x, y;
    uint32_t code;
    int32_t mode;
  };
  const Case cases[] = {
      {10, 8, 0x8A4C, 1},   // 漢, inside
      {-9, 8, 0x82A0, 1},   // あ, cut at the left edge
      {90, 40, 0x88A2, 2},  // 亜, cut at the right and bottom edges
      {20, -13, 'A', 1},    // one byte, cut at the top
      {40, 20, 'g', 2},     // one byte
      {11, 9, 0x8A4C, 2},   // the same glyph again, from the cache, another pass
  };
  constexpr int32_t kHeight = 32;
  ClearGlyphCoverageCache();
  for (bool clearBetween : {true, false}) {
    SuperFont* font = new SuperFont;
    ASSERT_NE(font->SetFont(Sjis(u8"ＭＳ ゴシック"), kHeight), nullptr);
    LogFont large = font->Description();
    large.lfHeight = 4 * kHeight;
    uint32_t seed = 99;
    for (int round = 0; round < 2; ++round) {
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " at " << c.x << "," << c.y << " round " << round);
        if (clearBetween) ClearGlyphCoverageCache();
        const uint32_t colour = Next(seed) & 0xFFFFFF;
        NoisySurface ours(120, 60, seed), reference(120, 60, seed);
        Rect touched;
        font->DrawCharOnce(&ours, c.x, c.y, c.code, colour, c.mode, &touched);
        ReferencePass(reference, large, kHeight, c.x, c.y, c.code, colour, c.mode);
        NoisySurface untouched(120, 60, seed);
        int changed = 0;
        for (int32_t y = 0; y < 60; ++y) {
          ASSERT_EQ(std::memcmp(ours.PixelAddress(0, y), reference.PixelAddress(0, y), 120 * 4), 0) << "row " << y;
          for (int32_t x = 0; x < 120; ++x) changed += At(ours, x, y) != At(untouched, x, y);
        }
        EXPECT_GT(changed, 10);  // the glyph was drawn
      }
    }
    font->Release();
  }
}

}  // namespace
