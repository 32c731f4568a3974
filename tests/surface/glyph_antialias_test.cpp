#include <gtest/gtest.h>

#include <cstring>

#include "glyph_test_fonts.h"
#include "surface/glyph_draw.h"
#include "surface/surface32.h"

namespace {

class GlyphAntialias : public ::testing::Test {
 protected:
  void SetUp() override {
    surface.Create(48, 32);
    TextCursor::Init(cursor);
    cursor.font = &font;
    cursor.style = kTextAntialiased;
  }
  // A glyph box of width w, one row, every sample at level v, its top at the ascent.
  void Box(uint32_t w, uint8_t v) { font.SetGray(w, 1, std::vector<uint8_t>(w, v), 12); }
  // The leftmost column the pass wrote at row y, or -1.
  int FirstInk(int y) {
    for (int x = 0; x < surface.GetWidth(); ++x)
      if (At(surface, x, y).t != 255) return x;
    return -1;
  }
  Surface32 surface;
  DotFont font{16, 12};
  TextCursor cursor;
};

struct CentreCase {
  uint32_t code;
  int32_t dx;
};

TEST_F(GlyphAntialias, CentresTheBoxExceptForFourPunctuationMarks) {
  const CentreCase cases[] = {
      {0x82A0, 3},                                         // (16 - 10) >> 1
      {'A', -1},                                           // (8 - 10) >> 1, an arithmetic shift
      {0x8141, 0}, {0x8142, 0}, {0x814A, 0}, {0x814B, 0},  // 、 。 ゛ ゜
      {0x8143, 3},
  };
  for (const CentreCase& c : cases) {
    SCOPED_TRACE(c.code);
    surface.FillRect(nullptr, 0, 0);
    Box(10, 64);
    surface.BlendGlyphGray8(cursor, 20, 4, c.code, 0xFFFFFF);
    EXPECT_EQ(FirstInk(4), 20 + c.dx);  // dy = ascent - origin = 0
  }
}

struct WeightCase {
  uint8_t level;
  Bgrt expect;
};

TEST_F(GlyphAntialias, WeightsAndOpacityFollowTheGreyLevel) {
  // Over a half-transparent pixel (blue 100, green 50, red 0, T 128) in colour red 200, green 10,
  // blue 0: w = min(255, 4v + 28).
  auto mix = [](int c, int old, int w) { return uint8_t((c * w + old * (255 - w)) / 255); };
  auto t = [](int w) { return uint8_t(255 - (255 * w + 127 * (255 - w)) / 255); };
  const WeightCase cases[] = {
      {1, {mix(0, 100, 32), mix(10, 50, 32), mix(200, 0, 32), t(32)}},
      {56, {mix(0, 100, 252), mix(10, 50, 252), mix(200, 0, 252), t(252)}},
      {57, {0, 10, 200, 0}},
      {64, {0, 10, 200, 0}},
  };
  for (const WeightCase& c : cases) {
    SCOPED_TRACE(int(c.level));
    surface.FillRect(nullptr, 0, 0);
    uint8_t* p = surface.PixelAddress(5, 2);
    p[0] = 100, p[1] = 50, p[2] = 0, p[3] = 128;
    font.SetGray(1, 1, {c.level}, 12);
    surface.BlendGlyphGray8(cursor, 5 - ((8 - 1) >> 1), 2, 'A', 0x00000AC8);
    EXPECT_EQ(At(surface, 5, 2), c.expect);
  }
}

TEST_F(GlyphAntialias, PlacesRowsByAscentAndSkipsPixelsOffTheSurface) {
  surface.FillRect(nullptr, 0, 0);
  surface.SetDirtyRect({});
  // Two rows, origin 10 above the baseline with ascent 12: the box starts 2 rows below y.
  font.SetGray(2, 2, {64, 64, 64, 64}, 10);
  surface.BlendGlyphGray8(cursor, 44, 31, 0x82A0, 0xFFFFFF);  // box (51, 33) .. (53, 35): outside
  for (int x = 0; x < 48; ++x)
    for (int y = 0; y < 32; ++y) EXPECT_EQ(At(surface, x, y).t, 255) << x << "," << y;
  surface.BlendGlyphGray8(cursor, 10, 0, 0x82A0, 0xFFFFFF);
  EXPECT_EQ(At(surface, 17, 2).t, 0);
  EXPECT_EQ(At(surface, 18, 3).t, 0);
  EXPECT_EQ(At(surface, 17, 1).t, 255);
  EXPECT_EQ(surface.DirtyRect(), (Rect{17, 2, 19, 4}));  // the off-surface box was cut away
}

TEST_F(GlyphAntialias, AGlyphLargerThanTheBufferDrawsNothingButTheCellIsStillDirty) {
  surface.FillRect(nullptr, 0, 0);
  surface.SetDirtyRect({});
  font.SetGray(64, 65, std::vector<uint8_t>(64 * 65, 64), 12);  // 4160 bytes
  cursor.area = {0, 0, 48, 32};
  surface.DrawChar(cursor, 0x82A0);
  for (int x = 0; x < 48; ++x) EXPECT_EQ(At(surface, x, 0).t, 255);
  EXPECT_EQ(cursor.x, 16);
  EXPECT_EQ(surface.DirtyRect(), (Rect{0, 0, 16, 16}));
}

TEST_F(GlyphAntialias, OutlineOnlyLeavesTheInsideAlone) {
  surface.FillRect(nullptr, 0, 0);
  font.SetGray(1, 1, {64}, 12);
  cursor.area = {0, 0, 48, 32};
  cursor.x = 8;
  cursor.y = 8;
  cursor.style = kTextAntialiased | kTextOutlineOnly;
  cursor.outlineColour = 0x0000FF;
  surface.DrawChar(cursor, 'A');
  // The one-pixel glyph sits at (8 + 3, 8); its outline ring around it, its own pixel untouched.
  EXPECT_EQ(At(surface, 11, 8).t, 255);
  EXPECT_EQ(At(surface, 10, 7), (Bgrt{0, 0, 255, 0}));
  EXPECT_EQ(At(surface, 12, 9), (Bgrt{0, 0, 255, 0}));
}

}  // namespace
