// Blits through the pipeline's own row operations, plain and vector.
#include <gtest/gtest.h>

#include <cstring>

#include "blit_tables.h"
#include "pixel/blt_params.h"
#include "surface/surface16.h"
#include "surface/surface32.h"

namespace {

// Copying the bytes out avoids reading through a wrongly typed or unaligned pointer. It reads 4
// bytes, so the surface must have 32 bits.
uint32_t At(const Surface& s, int x, int y) {
  uint32_t v;
  std::memcpy(&v, s.PixelAddress(x, y), 4);
  return v;
}

// Each test runs twice, with parameter 0 for the plain routines and 1 for the vector ones; both
// must give the same pixels.
class RealRows : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    InitBlitters();
    // Without vector support the second run uses the plain routines again instead of failing.
    MMXInUse = GetParam() && MMXAvailable;
    ASSERT_EQ(src.Create(5, 3), 1);
    // Opposite row orders and odd widths bring both pitch signs and the leftover column into each
    // test.
    ASSERT_EQ(dst.Create(7, -4), 1);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) {
        // Each pixel gets its own colour and a top byte of 0x80; the largest colour sum, 0x5C646C,
        // does not carry into that byte. The background's top byte is 0, so it shows whether the
        // copy took it along.
        const uint32_t v = 0x80000000u | static_cast<uint32_t>(y * 0x10101 * 40 + x * 0x030507);
        std::memcpy(src.PixelAddress(x, y), &v, 4);
      }
    dst.FillRect(nullptr, 0x00102030, 255);
    // Leaves the dirty rectangle empty, so the checks see just what the tested blit marks.
    dst.SetDirtyRect({});
  }
  TablesGuard guard;
  Surface32 src, dst;
};

}  // namespace

TEST_P(RealRows, NullRecordCopiesEveryByte) {
  ASSERT_EQ(dst.Blt(1, 1, &src, nullptr, nullptr, nullptr), 1);  // width 5: odd under the vector tables
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 7; ++x) {
      const bool inside = x >= 1 && x < 6 && y >= 1 && y < 4;
      EXPECT_EQ(At(dst, x, y), inside ? At(src, x - 1, y - 1) : 0x00102030u) << x << "," << y;
    }
  EXPECT_EQ(dst.DirtyRect(), (Rect{1, 1, 6, 4}));
}

TEST_P(RealRows, BlendShortcutsAgainstTheRoutines) {
  BltParams p;
  p.mode = 2;
  p.level = 0;
  ASSERT_EQ(dst.Blt(0, 0, &src, nullptr, nullptr, &p), 1);
  EXPECT_EQ(At(dst, 0, 0), 0x00102030u);
  EXPECT_EQ(dst.DirtyRect(), Rect{});
  // Without the shortcut the routine runs: colours stay, the T byte becomes the source's.
  p.mode = kBltNoBlendShortcut | 2;
  ASSERT_EQ(dst.Blt(0, 0, &src, nullptr, nullptr, &p), 1);
  EXPECT_EQ(At(dst, 0, 0), 0x80102030u);
  // At level 256 the result must equal the source in all four bytes, as from a copy.
  p.mode = 2;
  p.level = 256;
  ASSERT_EQ(dst.Blt(0, 0, &src, nullptr, nullptr, &p), 1);
  for (int x = 0; x < 5; ++x) EXPECT_EQ(At(dst, x, 2), At(src, x, 2));
}

TEST_P(RealRows, OperationsThisDepthLacks) {
  for (uint32_t op : {6u, 7u, 8u, 9u, 12u, 13u}) {
    BltParams p;
    p.mode = op;
    p.level = 16;
    // With a mask and a middling level given, what is left to refuse these operations is the
    // missing routine.
    p.maskSurface = &src;
    EXPECT_EQ(dst.Blt(0, 0, &src, nullptr, nullptr, &p), 0) << op;
  }
  EXPECT_EQ(At(dst, 0, 0), 0x00102030u);
  EXPECT_EQ(dst.DirtyRect(), Rect{});
}

TEST_P(RealRows, StretchThroughTheRealCopy) {
  const Rect from{0, 0, 5, 3}, to{0, 0, 2, 2};
  dst.StretchBlt(to, &src, from);
  // Columns 0-1 and rows 0 of the source for output (0, 0): start 0, end 5 * 1 / 2 = 2; rows end 3 / 2 = 1.
  uint8_t want[4];
  // Each byte is averaged on its own and rounded down, the top one too: 80000000 and 80030507 give
  // 80010203.
  for (int c = 0; c < 4; ++c)
    want[c] = static_cast<uint8_t>((src.PixelAddress(0, 0)[c] + src.PixelAddress(1, 0)[c]) / 2);
  EXPECT_EQ(std::memcmp(dst.PixelAddress(0, 0), want, 4), 0);
  EXPECT_EQ(dst.DirtyRect(), to);
}

INSTANTIATE_TEST_SUITE_P(Forms, RealRows, testing::Values(0, 1),
                         [](const auto& info) { return info.param ? std::string("Vector") : std::string("Plain"); });

namespace {

uint16_t At16(const Surface& s, int x, int y) {
  uint16_t v;
  std::memcpy(&v, s.PixelAddress(x, y), 2);
  return v;
}

class RealRows16 : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    InitBlitters();
    MMXInUse = GetParam() && MMXAvailable;
    // Odd widths leave a remainder for the vector routine to handle within its own call, as this
    // depth does not split the blit.
    ASSERT_EQ(src.Create(19, 3), 1);  // wider than a vector step, with a remainder
    ASSERT_EQ(dst.Create(21, -4), 1);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 19; ++x) {
        // The first two values differ only in bit 15, which shows whether a key comparison looks
        // at it; the third is white.
        const uint16_t v = x % 4 == 0 ? 0x9234 : x % 4 == 1 ? 0x1234 : 0x7FFF;
        std::memcpy(src.PixelAddress(x, y), &v, 2);
      }
    dst.FillRect(nullptr, 0x0000, 255);
    dst.SetDirtyRect({});
  }
  TablesGuard guard;
  Surface16 src, dst;
};

}  // namespace

TEST_P(RealRows16, KeyedBlendSkipsTheKeyColour) {
  BltParams p;
  p.mode = BltMode(BlitOp::Blend, 0, kBltColorKey);
  p.level = 16;
  p.srcKey = 0x1234;
  ASSERT_EQ(dst.Blt(1, 1, &src, nullptr, nullptr, &p), 1);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 21; ++x) {
      const bool inside = x >= 1 && x < 20 && y >= 1;
      const int sx = x - 1;
      // Both 0x9234 and 0x1234 count as the key, so bit 15 is ignored. White at level 16 of 32
      // over black gives 31 * 16 / 32 = 15 in each five-bit channel, which is 0x3DEF.
      const uint16_t want = !inside || sx % 4 < 2 ? 0x0000 : 0x3DEF;
      EXPECT_EQ(At16(dst, x, y), want) << x << "," << y;
    }
  EXPECT_EQ(dst.DirtyRect(), (Rect{1, 1, 20, 4}));
}

TEST_P(RealRows16, InvertFlagReachesTheMaskAsAllOnes) {
  Surface16 mask;
  ASSERT_EQ(mask.Create(19, 3), 1);
  // A uniform mask, so the pixels checked below differ through the source alone.
  mask.FillRect(nullptr, 0x001F, 255);
  BltParams p;
  p.mode = BltMode(BlitOp::MaskFade) | kBltInvertMask;
  p.level = 32;  // inverted 001F is k 0: weight 0 at level 32
  p.maskSurface = &mask;
  ASSERT_EQ(dst.Blt(0, 0, &src, nullptr, nullptr, &p), 1);
  EXPECT_EQ(At16(dst, 2, 0), 0x0000);
  // At the top level of 64 even k 0 gets full weight, and the source pixel arrives whole, bit 15
  // included.
  p.level = 64;
  ASSERT_EQ(dst.Blt(0, 0, &src, nullptr, nullptr, &p), 1);
  EXPECT_EQ(At16(dst, 2, 0), 0x7FFF);
  EXPECT_EQ(At16(dst, 0, 0), 0x9234);
}

INSTANTIATE_TEST_SUITE_P(Forms, RealRows16, testing::Values(0, 1),
                         [](const auto& info) { return info.param ? std::string("Vector") : std::string("Plain"); });
