/*
 * These tests check the 32-bit surface's resampling and stretching against values worked out by
 * hand and against a separate box-mean model. Pixels are written with Put and read with At, and
 * each of the four bytes is averaged on its own with truncation. Calls that must draw nothing are
 * recognised by a dirty rectangle that stays empty.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "blit_tables.h"
#include "surface/surface16.h"
#include "surface/surface32.h"

namespace {

uint32_t At(const Surface& s, int x, int y) {
  uint32_t v;
  std::memcpy(&v, s.PixelAddress(x, y), 4);
  return v;
}

void Put(Surface& s, int x, int y, uint32_t v) { std::memcpy(s.PixelAddress(x, y), &v, 4); }

// Four bytes of one value each, for telling source pixels apart in a mean.
constexpr uint32_t Grey(uint32_t v) { return v * 0x01010101u; }

// The guard is constructed before SetUp and destroyed after the test, so it spans the change that
// UseCopyOnly makes.
class Stretch : public testing::Test {
 protected:
  void SetUp() override { UseCopyOnly(); }
  TablesGuard guard;
};

}  // namespace

TEST_F(Stretch, ResampleThreeToTwoAndTwoToThree) {
  Surface32 s;
  ASSERT_EQ(s.Create(3, 3), 1);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) Put(s, x, y, Grey(10 * (x + 1) + y));  // columns 10, 20, 30 (+ row)
  const Rect all{0, 0, 3, 3};
  // Boxes start at j * 3 / 2, giving 0, 1 and the end 3: the first target column takes one source
  // column and the second takes two. The caller owns the returned surface and must Release it.
  Surface32* w2 = ResampleWidth(2, &s, all);
  ASSERT_NE(w2, nullptr);
  EXPECT_EQ(w2->GetWidth(), 2);
  EXPECT_EQ(w2->GetHeight(), 3);
  EXPECT_EQ(At(*w2, 0, 1), Grey(11));
  EXPECT_EQ(At(*w2, 1, 1), Grey(26));  // (21 + 31) / 2
  Surface32* h2 = ResampleHeight(all, 2, &s);
  ASSERT_NE(h2, nullptr);
  EXPECT_EQ(At(*h2, 2, 0), Grey(30));
  EXPECT_EQ(At(*h2, 2, 1), Grey(31));  // (31 + 32) / 2 truncated
  w2->Release();
  h2->Release();

  const Rect two{1, 0, 3, 2};
  // Enlarging repeats pixels without blending: j * 2 / 3 gives source columns 0, 0, 1 of the
  // rectangle, which are columns 1, 1, 2 of the surface.
  Surface32* w3 = ResampleWidth(3, &s, two);
  ASSERT_NE(w3, nullptr);
  EXPECT_EQ(At(*w3, 0, 1), Grey(21));
  EXPECT_EQ(At(*w3, 1, 1), Grey(21));
  EXPECT_EQ(At(*w3, 2, 1), Grey(31));
  w3->Release();
  Surface32* h3 = ResampleHeight(two, 3, &s);
  ASSERT_NE(h3, nullptr);
  EXPECT_EQ(h3->GetWidth(), 2);
  EXPECT_EQ(At(*h3, 0, 0), Grey(20));
  EXPECT_EQ(At(*h3, 0, 1), Grey(20));
  EXPECT_EQ(At(*h3, 0, 2), Grey(21));
  h3->Release();

  const Rect outside{2, 0, 4, 2};
  // The right edge 4 lies beyond the width 3; the rectangle is refused, not clipped.
  EXPECT_EQ(ResampleWidth(2, &s, outside), nullptr);
  EXPECT_EQ(ResampleWidth(0, &s, all), nullptr);
}

TEST_F(Stretch, ScreenToThumbnailMatchesBoxMeans) {
  Surface32 screen;
  ASSERT_EQ(screen.Create(800, 600), 1);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x)
      Put(screen, x, y,
          static_cast<uint32_t>((x * 7 + y) & 0xFF) | (((x ^ y) & 0xFF) << 8) | (((y * 3) & 0xFF) << 16) |
              (((x + y * 5) & 0xFF) << 24));
  Surface32 thumb;
  ASSERT_EQ(thumb.Create(140, 105), 1);
  const Rect to{0, 0, 140, 105}, from{0, 0, 800, 600};
  const int live = LiveSurfaces;
  thumb.StretchBlt(to, &screen, from);
  EXPECT_EQ(LiveSurfaces, live);  // the passes' surfaces are gone

  // The model: each byte averaged (truncated) over the source columns of its box, then over its rows.
  std::vector<uint32_t> rowMeans(140 * 600 * 4);
  for (int y = 0; y < 600; ++y)
    for (int j = 0; j < 140; ++j)
      for (int c = 0; c < 4; ++c) {
        // Boxes differ in size: column 0 covers source columns 0 to 4 (five), column 1 covers 5 to
        // 10 (six).
        const int start = j * 800 / 140, end = (j + 1) * 800 / 140;
        uint32_t sum = 0;
        for (int x = start; x < end; ++x) sum += screen.PixelAddress(x, y)[c];
        rowMeans[(y * 140 + j) * 4 + c] = sum / (end - start);
      }
  // Differences are counted so that a broken pass gives one failure, not up to 58800.
  int mismatches = 0;
  for (int i = 0; i < 105; ++i)
    for (int j = 0; j < 140; ++j)
      for (int c = 0; c < 4; ++c) {
        const int start = i * 600 / 105, end = (i + 1) * 600 / 105;
        uint32_t sum = 0;
        for (int y = start; y < end; ++y) sum += rowMeans[(y * 140 + j) * 4 + c];
        if (thumb.PixelAddress(j, i)[c] != sum / (end - start)) ++mismatches;
      }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(thumb.DirtyRect(), to);
}

TEST_F(Stretch, EqualSizesCopyAndBadRectanglesDrawNothing) {
  Surface32 s, d;
  ASSERT_EQ(s.Create(4, 4), 1);
  ASSERT_EQ(d.Create(8, 8), 1);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) Put(s, x, y, Grey(x + 4 * y));
  // This picks the values 5, 6 over 9, 10.
  const Rect src{1, 1, 3, 3};
  const Rect same{5, 5, 7, 7};
  d.StretchBlt(same, &s, src);
  EXPECT_EQ(At(d, 5, 5), Grey(5));
  EXPECT_EQ(At(d, 6, 6), Grey(10));
  // Target rows 0 to 3 read source rows 0, 0, 1, 1, so column 1 becomes 6, 6, 10, 10.
  const Rect taller{0, 0, 2, 4};  // width kept, height stretched
  d.StretchBlt(taller, &s, src);
  EXPECT_EQ(At(d, 1, 0), Grey(6));
  EXPECT_EQ(At(d, 1, 1), Grey(6));
  EXPECT_EQ(At(d, 1, 3), Grey(10));

  // Clearing the record of the earlier copies lets one check at the end cover all the refused
  // calls.
  d.SetDirtyRect({});
  const Rect past{2, 2, 5, 5};
  d.StretchBlt(same, &s, past);
  const Rect none{3, 3, 3, 5};
  d.StretchBlt(same, &s, none);
  d.StretchBlt(same, nullptr, src);
  // The width, INT32_MAX - INT32_MIN, does not fit in 32 bits, so it must be rejected without
  // relying on a wrapped difference.
  const Rect wide{INT32_MIN, 0, INT32_MAX, 2};  // a side no surface can have
  d.StretchBlt(wide, &s, src);
  const Rect tall{0, INT32_MIN, 2, INT32_MAX};
  d.StretchBlt(tall, &s, src);
  EXPECT_EQ(d.DirtyRect(), Rect{});
  Surface16 base;  // the 16-bit surface does not stretch
  ASSERT_EQ(base.Create(4, 4), 1);
  base.StretchBlt(same, &s, src);
  EXPECT_EQ(base.DirtyRect(), Rect{});
}
