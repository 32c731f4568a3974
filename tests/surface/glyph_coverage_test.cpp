#include "surface/glyph_coverage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "glyph_test_fonts.h"
#include "platform/sjis.h"
#include "support/test_support.h"
#include "surface/dib.h"
#include "surface/glyph_draw.h"
#include "surface/super_font.h"
#include "surface/text_cursor.h"

namespace {

uint32_t Next(uint32_t& seed) {
  seed = seed * 1664525u + 1013904223u;
  return seed >> 8;
}

// Every coverage value, every transparency and a spread of colours through the vector blend and
// its scalar tail, against the reduction's own blend on a scratch holding the same sums.
TEST(GlyphCoverage, BlendEqualsTheReductionsBlendForEverySumAndTransparency) {
  constexpr int kColumns = 259;  // vector steps and a tail
  const std::vector<GlyphCoverageBlend> blends = GlyphCoverageBlends();
  ASSERT_GE(blends.size(), 1u);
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
        std::vector<uint32_t> reference = before;
        DownsampleGlyph4x(colour, 1, reinterpret_cast<uint8_t*>(reference.data()), 0, scratch.data(), 4 * kColumns,
                          kColumns, variant);
        for (size_t form = 0; form < blends.size(); ++form) {
          std::vector<uint32_t> ours = before;
          blends[form](colour, 1, reinterpret_cast<uint8_t*>(ours.data()), 0, coverage.data(), 0, kColumns, variant);
          for (int c = 0; c < kColumns; ++c)
            ASSERT_EQ(ours[size_t(c)], reference[size_t(c)]) << "form " << form << " variant " << variant << " colour "
                                                             << colour << " T " << t << " coverage " << c % 256;
        }
      }
    }
  }
}

// Boxes of every width up to a few vector steps, rows apart in the target and the coverage, with
// zero coverage mixed in: each form leaves the pixels next to the box alone and matches the
// reduction's blend inside it.
TEST(GlyphCoverage, EveryBlendFormMatchesTheReductionsBlendForEveryWidth) {
  constexpr int kRows = 3, kPitch = 40;  // pixels a target row; the box starts at column 2
  uint32_t seed = 17;
  const std::vector<GlyphCoverageBlend> blends = GlyphCoverageBlends();
  for (int columns = 1; columns <= 35; ++columns) {
    for (int32_t variant : {0, 1}) {
      std::vector<uint8_t> coverage(size_t(kRows) * 36), scratch(size_t(kRows) * 4 * 4 * 36, 0);
      for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < columns; ++c) {
          const uint8_t v = Next(seed) % 3 == 0 ? 0 : static_cast<uint8_t>(Next(seed));
          coverage[size_t(r) * 36 + size_t(c)] = v;
          scratch[size_t(r) * 4 * 4 * 36 + 4 * size_t(c)] = v;
        }
      std::vector<uint32_t> before(size_t(kRows) * kPitch);
      for (uint32_t& p : before) p = Next(seed) | (Next(seed) & 0xFF) << 24;
      const uint32_t colour = Next(seed) & 0xFFFFFF;
      std::vector<uint32_t> reference = before;
      DownsampleGlyph4x(colour, kRows, reinterpret_cast<uint8_t*>(&reference[2]), 4 * kPitch, scratch.data(), 4 * 36,
                        columns, variant);
      for (size_t form = 0; form < blends.size(); ++form) {
        std::vector<uint32_t> ours = before;
        blends[form](colour, kRows, reinterpret_cast<uint8_t*>(&ours[2]), 4 * kPitch, coverage.data(), 36, columns,
                     variant);
        ASSERT_EQ(ours, reference) << "form " << form << " columns " << columns << " variant " << variant;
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

// The coverage of text drawn at 4x, the long way: mono text in an 8-bit scratch bitmap of
// (4 x height) pixels square, reduced over a cell of width x height.
GlyphCoverage ScratchCoverage(Font& font, std::string_view text, int32_t width, int32_t height) {
  Dib scratch(8);
  EXPECT_EQ(scratch.Create(4 * height, 4 * height), 1);
  std::memset(scratch.Bits(), 0, scratch.ImageBytes());
  TextOut(DibPixels(scratch), font, 0, 0, text, 0x0F0F0F);
  return ReduceGlyph4x(scratch.PixelAddress(0, 0), scratch.GetPitch(), width, height);
}

// The same coverage through a bit plane of the scratch's size.
GlyphCoverage PlaneCoverage(Font& font, std::string_view text, int32_t width, int32_t height) {
  MonoPlane plane{nullptr, 4 * height, 4 * height};
  std::vector<uint64_t> words(static_cast<size_t>(plane.WordsPerRow() * plane.height), 0);
  plane.words = words.data();
  TextOut(plane, font, 0, 0, text);
  return ReduceMonoPlane4x(plane, width, height);
}

void ExpectSameCoverage(const GlyphCoverage& ours, const GlyphCoverage& reference) {
  ASSERT_EQ(ours.box, reference.box);
  ASSERT_EQ(ours.values, reference.values);
}

// Glyphs of random size, placement, ink and advance, the same ones for a code every time: they cross
// every edge of the scratch and every word boundary of the plane.
class RandomGlyphFont : public Font {
 public:
  RandomGlyphFont(int32_t ascent, uint32_t seed) : Font(LogFont{}), ascent_(ascent), seed_(seed) {}
  TextMetrics Metrics() const override {
    TextMetrics m;
    m.tmAscent = ascent_;
    return m;
  }
  const MonoGlyph* Mono(unsigned code) override {
    if (code == 'x') return nullptr;  // a code without a glyph
    auto [it, added] = glyphs_.try_emplace(code);
    MonoGlyph& g = it->second;
    if (!added) return &g;
    uint32_t seed = seed_ ^ code * 2654435761u;
    g.width = static_cast<int>(Next(seed) % 150);
    g.rows = static_cast<int>(Next(seed) % 150);
    g.left = static_cast<int>(Next(seed) % 200) - 40;
    g.top = static_cast<int>(Next(seed) % 200) - 40;
    g.advance = static_cast<int>(Next(seed) % 60);
    const uint32_t density = Next(seed) % 5;  // from empty to full
    g.mask.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.rows));
    for (uint8_t& m : g.mask) m = Next(seed) % 4 < density ? static_cast<uint8_t>(1 + Next(seed) % 2) : 0;
    return &g;
  }
  uint32_t OutlineGray8(unsigned, GlyphMetrics& m, uint8_t*, uint32_t) override {
    m = GlyphMetrics{1, 1, 0, 0, 0, 0};
    return 0;
  }

 private:
  int32_t ascent_;
  uint32_t seed_;
  std::map<unsigned, MonoGlyph> glyphs_;
};

TEST(GlyphCoverage, PlaneReductionEqualsTheScratchReductionForRandomGlyphs) {
  const std::string texts[] = {"A",
                               "\x82\xA0",
                               "AB",
                               "\x82\xA0\x82\xA2",
                               "\x81",
                               "A\x81",
                               "xA",
                               "\x88\x9F"
                               "CD"};
  uint32_t seed = 5;
  for (int32_t height = 1; height <= 48; ++height) {
    for (int round = 0; round < 6; ++round) {
      RandomGlyphFont font(static_cast<int32_t>(Next(seed) % (4 * height + 20)), Next(seed));
      for (const std::string& text : texts) {
        for (int32_t width : {height, height / 2, static_cast<int32_t>(1 + Next(seed) % height)}) {
          if (width == 0) continue;
          SCOPED_TRACE(testing::Message() << "height " << height << " width " << width << " round " << round
                                          << " text bytes " << text.size());
          ExpectSameCoverage(PlaneCoverage(font, text, width, height), ScratchCoverage(font, text, width, height));
        }
      }
    }
  }
}

TEST(GlyphCoverage, PlaneReductionOfAPlaneTooSmallForTheCellIsEmpty) {
  std::vector<uint64_t> words(8, ~uint64_t{0});
  MonoPlane plane{words.data(), 64, 8};
  EXPECT_FALSE(ReduceMonoPlane4x(plane, 16, 2).box.IsEmpty());
  EXPECT_TRUE(ReduceMonoPlane4x(plane, 17, 2).box.IsEmpty());
  EXPECT_TRUE(ReduceMonoPlane4x(plane, 16, 3).box.IsEmpty());
  EXPECT_EQ(ReduceMonoPlane4x(plane, 16, 2).values, std::vector<uint8_t>(32, 240));
}

// CP932 codes: ASCII, half-width katakana, punctuation and symbols, kana, Greek and Cyrillic,
// kanji of both levels, and codes without a glyph in the faces.
std::vector<uint32_t> WideCodeSet() {
  std::vector<uint32_t> codes;
  for (uint32_t c = 0x20; c < 0x7F; ++c) codes.push_back(c);
  for (uint32_t c = 0xA1; c < 0xE0; ++c) codes.push_back(c);
  for (uint32_t c = 0x8140; c <= 0x81FC; ++c)
    if (c != 0x817F) codes.push_back(c);
  for (uint32_t c = 0x829F; c <= 0x82F1; ++c) codes.push_back(c);
  for (uint32_t c = 0x8340; c <= 0x8396; ++c)
    if (c != 0x837F) codes.push_back(c);
  for (uint32_t c = 0x839F; c <= 0x83D6; c += 3) codes.push_back(c);
  for (uint32_t c = 0x8440; c <= 0x8491; c += 5) codes.push_back(c);
  for (uint32_t lead = 0x88; lead <= 0x9F; ++lead)
    for (uint32_t trail = 0x40 + lead % 7; trail <= 0xFC; trail += 23)
      if (trail != 0x7F) codes.push_back(lead << 8 | trail);
  for (uint32_t lead = 0xE0; lead <= 0xEA; ++lead)
    for (uint32_t trail = 0x41 + lead % 5; trail <= 0xFC; trail += 31)
      if (trail != 0x7F) codes.push_back(lead << 8 | trail);
  for (uint32_t c : {0x81u, 0x0Au, 0x4142u, 0x85A0u, 0xEFFCu}) codes.push_back(c);
  return codes;
}

// The text the supersampled font draws for a code.
std::string CodeText(uint32_t code) {
  return code < 0x100 ? std::string(1, static_cast<char>(code))
                      : std::string{static_cast<char>(code >> 8), static_cast<char>(code)};
}

// The installed faces at 4x through both ways, normal and bold, across sizes and codes.
TEST(GlyphCoverage, PlaneReductionEqualsTheScratchReductionForTheInstalledFaces) {
  const std::vector<uint32_t> all = WideCodeSet();
  std::vector<uint32_t> few;
  for (size_t i = 0; i < all.size(); i += 17) few.push_back(all[i]);
  struct Run {
    const char* face;
    int32_t weight;
    std::vector<int32_t> heights;
    const std::vector<uint32_t>* codes;
  };
  std::vector<int32_t> everyHeight;
  for (int32_t h = 8; h <= 64; ++h) everyHeight.push_back(h);
  const Run runs[] = {
      {u8"ＭＳ ゴシック", 400, {9, 16, 24, 32, 40}, &all},
      {u8"ＭＳ 明朝", 400, {12, 20, 32, 48}, &all},
      {u8"ＭＳ ゴシック", 400, everyHeight, &few},
      {u8"ＭＳ 明朝", 400, everyHeight, &few},
      {u8"ＭＳ Ｐゴシック", 400, {16, 33}, &few},
      {u8"ＭＳ Ｐ明朝", 400, {17, 32}, &few},
      {u8"ＭＳ ゴシック", 700, {16, 31}, &few},
      {u8"ＭＳ 明朝", 700, {8, 32}, &few},
  };
  int drawn = 0;
  for (const Run& run : runs) {
    for (int32_t height : run.heights) {
      LogFont d;
      d.lfHeight = 4 * height;
      d.lfWeight = run.weight;
      d.lfPitchAndFamily = kFixedPitch;
      SetFaceName(d, Sjis(run.face));
      std::unique_ptr<Font> font = CreateFontFromDescription(d);
      ASSERT_NE(font, nullptr);
      for (uint32_t code : *run.codes) {
        SCOPED_TRACE(testing::Message() << run.face << " weight " << run.weight << " height " << height << " code 0x"
                                        << std::hex << code);
        const std::string text = CodeText(code);
        const int32_t width = code >= 0x100 ? height : height / 2;
        if (width == 0) continue;
        const GlyphCoverage reference = ScratchCoverage(*font, text, width, height);
        ExpectSameCoverage(PlaneCoverage(*font, text, width, height), reference);
        drawn += !reference.box.IsEmpty();
      }
      ClearGlyphCache();
    }
  }
  EXPECT_GT(drawn, 5000);  // most codes have ink
}

// Every style's passes through the cursor and the supersampled font, cached and not, against each
// pass drawn the long way.
TEST(GlyphCoverage, StyledTextThroughTheCursorIsPixelIdenticalToThePassesDrawnTheLongWay) {
  const uint32_t styles[] = {0,
                             kTextBold,
                             kTextShadow,
                             kTextBold | kTextShadow,
                             kTextOutline,
                             kTextOutlineOnly,
                             kTextOutline | kTextBold | kTextShadow,
                             kTextOutlineOnly | kTextShadow};
  const std::string text = Sjis(u8"今日は、雨。Ａｂｶ!gゞ");
  std::vector<uint32_t> codes;
  for (size_t i = 0; i < text.size(); i += SjisCharLength(text, i))
    codes.push_back(SjisCharLength(text, i) == 2 ? uint32_t(uint8_t(text[i])) << 8 | uint8_t(text[i + 1])
                                                 : uint8_t(text[i]));
  uint32_t seed = 41;
  for (int32_t height : {16, 25, 32}) {
    SuperFont* font = new SuperFont;
    ASSERT_NE(font->SetFont(Sjis(u8"ＭＳ 明朝"), height), nullptr);
    LogFont large = font->Description();
    large.lfHeight = 4 * height;
    for (bool clearEach : {true, false}) {
      for (uint32_t style : styles) {
        NoisySurface ours(200, 90, seed), reference(200, 90, seed);
        TextCursor cursor;
        TextCursor::Init(cursor);
        cursor.area = {-3, 5, 190, 88};  // the first column starts outside the surface
        cursor.cellWidth = height;
        cursor.lineHeight = height + 2;
        cursor.style = kTextAntialiased | style;
        cursor.textColour = Next(seed) & 0xFFFFFF;
        cursor.shadowColour = Next(seed) & 0xFFFFFF;
        cursor.outlineColour = Next(seed) & 0xFFFFFF;
        cursor.superFont = font;
        SuperFontContext context;
        font->BeginDraw(context, &ours, 1);
        cursor.fontContext = &context;
        for (uint32_t code : codes) {
          if (clearEach) ClearGlyphCoverageCache();
          const int32_t X = cursor.area.left + cursor.x, Y = cursor.area.top + cursor.y;
          const bool wraps = cursor.x + (code >= 0x100 ? cursor.cellWidth : cursor.cellWidth / 2) >
                             cursor.area.right - cursor.area.left;
          ASSERT_FALSE(wraps);
          ASSERT_EQ(ours.DrawChar(cursor, code), 1);
          GlyphPass passes[kMaxGlyphPasses];
          const int count = GlyphPasses(cursor, passes);
          for (int i = 0; i < count; ++i)
            ReferencePass(reference, large, height, X + passes[i].dx, Y + passes[i].dy, code, passes[i].colour, 1);
          if (cursor.x + height > cursor.area.right - cursor.area.left) cursor.x = 0, cursor.y += cursor.lineHeight;
        }
        font->EndDraw(context);
        for (int32_t y = 0; y < 90; ++y)
          ASSERT_EQ(std::memcmp(ours.PixelAddress(0, y), reference.PixelAddress(0, y), 200 * 4), 0)
              << "height " << height << " style " << style << " row " << y;
      }
    }
    font->Release();
  }
}

}  // namespace
