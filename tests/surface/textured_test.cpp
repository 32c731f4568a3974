#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>

#include "pixel/blt_params.h"
#include "pixel/row_ops.h"
#include "surface/edge_stepper.h"
#include "surface/surface.h"

namespace {

// 16x16 surfaces whose source pixels name their own position, so every destination pixel shows
// which texel it took; untouched destination pixels hold a value no texel has.
class Coded {
 public:
  explicit Coded(int bpp) : bpp_(bpp), dst_(CreateSurface(bpp)), src_(CreateSurface(bpp)) {
    dst_->Create(16, 16);
    src_->Create(16, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        Put(*src_, x, y, Code(x, y));
        Put(*dst_, x, y, Untouched());
      }
    dst_->SetDirtyRect({});
  }
  uint32_t Code(int x, int y) const { return bpp_ == 16 ? 0x4000u | (y << 5) | x : 0x00A00000u | (y << 8) | x; }
  uint32_t Untouched() const { return bpp_ == 16 ? 0x7FFFu : 0x00515151u; }
  uint32_t At(int x, int y) const { return Get(*dst_, x, y); }
  Surface& Dst() { return *dst_; }
  Surface* Src() { return src_.get(); }
  // Every destination pixel, row by row.
  std::array<uint32_t, 256> Pixels() const {
    std::array<uint32_t, 256> all{};
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) all[y * 16 + x] = At(x, y);
    return all;
  }

  void Put(Surface& s, int x, int y, uint32_t v) const {
    if (bpp_ == 16) {
      const uint16_t p = static_cast<uint16_t>(v);
      std::memcpy(s.PixelAddress(x, y), &p, 2);
    } else {
      std::memcpy(s.PixelAddress(x, y), &v, 4);
    }
  }
  uint32_t Get(const Surface& s, int x, int y) const {
    if (bpp_ == 16) {
      uint16_t p;
      std::memcpy(&p, s.PixelAddress(x, y), 2);
      return p;
    }
    uint32_t p;
    std::memcpy(&p, s.PixelAddress(x, y), 4);
    return p;
  }

 private:
  int bpp_;
  std::unique_ptr<Surface> dst_, src_;
};

class Textured : public testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() { InitBlitters(); }
};

INSTANTIATE_TEST_SUITE_P(Depths, Textured, testing::Values(16, 32));

}  // namespace

TEST(EdgeStepper, SetupSlopeAndTruncation) {
  EdgeStepper e;
  e.Setup(3, 2, -4, 9);
  EXPECT_DOUBLE_EQ(e.dxdy, -1.0);
  EXPECT_EQ(e.XAt(2), 3);
  EXPECT_EQ(e.XAt(9), -4);
  e.Setup(0, 0, -5, 2);  // -2.5 on row 1 truncates toward zero
  EXPECT_EQ(e.XAt(1), -2);
  e.Setup(0, 0, 5, 2);
  EXPECT_EQ(e.XAt(1), 2);
  e.Setup(7, 1, 7, 12);  // vertical
  EXPECT_EQ(e.XAt(5), 7);
  e.Setup(1, 4, 9, 4);
  EXPECT_TRUE(e.IsHorizontal());
  EXPECT_EQ(e.dxdy, 0.0);
  e.Clear();
  EXPECT_EQ(e.x0 | e.y0 | e.x1 | e.y1, 0);
  EXPECT_EQ(e.dxdy, 0.0);
}

TEST_P(Textured, TriangleOnOneRowDrawsNothingButMarksItsBox) {
  Coded c(GetParam());
  const Point16 pts[3] = {{2, 5}, {9, 5}, {4, 5}};
  const auto before = c.Pixels();
  EXPECT_EQ(c.Dst().BltTriangle(pts, c.Src(), pts, nullptr, nullptr), 1);
  EXPECT_EQ(c.Pixels(), before);
  EXPECT_EQ(c.Dst().DirtyRect(), (Rect{2, 5, 10, 6}));
}

struct TriangleCase {
  const char* name;
  Point16 pts[3];
  // Expected span of each row 0-15 as [first, last] column, first > last for an empty row.
  int first[16];
  int last[16];
};

TEST_P(Textured, TriangleRowsAndSpans) {
  const TriangleCase cases[] = {
      // Flat top: one pass; the bottom vertex's row is not drawn.
      {"flat top", {{0, 0}, {8, 0}, {0, 8}}, {0, 0, 0, 0, 0, 0, 0, 0, 1}, {8, 7, 6, 5, 4, 3, 2, 1, 0}},
      // Flat bottom: the bottom row is not drawn.
      {"flat bottom", {{0, 0}, {0, 8}, {8, 8}}, {0, 0, 0, 0, 0, 0, 0, 0, 1}, {0, 1, 2, 3, 4, 5, 6, 7, 0}},
      // Both edges meet at x 4 on row 0: that single pixel is drawn.
      {"apex", {{4, 0}, {0, 8}, {8, 8}}, {4, 3, 3, 2, 2, 1, 1, 0, 1}, {4, 4, 5, 5, 6, 6, 7, 7, 0}},
      // The middle vertex's row is drawn once, by the second pass.
      {"middle", {{2, 0}, {10, 4}, {2, 8}}, {2, 2, 2, 2, 2, 2, 2, 2, 1}, {2, 4, 6, 8, 10, 8, 6, 4, 0}},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    Coded c(GetParam());
    ASSERT_EQ(c.Dst().BltTriangle(tc.pts, c.Src(), tc.pts, nullptr, nullptr), 1);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const bool inside = y < 9 && x >= tc.first[y] && x <= tc.last[y];
        EXPECT_EQ(c.At(x, y), inside ? c.Code(x, y) : c.Untouched()) << x << "," << y;
      }
  }
}

TEST_P(Textured, AxisAlignedQuadCopiesRowsAboveItsBottom) {
  Coded c(GetParam());
  const Point16 pts[4] = {{0, 0}, {9, 0}, {9, 9}, {0, 9}};
  ASSERT_EQ(c.Dst().BltQuad(pts, c.Src(), pts, nullptr, nullptr), 1);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(c.At(x, y), y <= 8 && x <= 9 ? c.Code(x, y) : c.Untouched());
  EXPECT_EQ(c.Dst().DirtyRect(), (Rect{0, 0, 10, 10}));
}

TEST_P(Textured, ClippedPixelsStillAdvanceTheTexture) {
  Coded c(GetParam());
  // Counter-clockwise: each span runs left to right, through the clipped pixels first.
  const Point16 dst[4] = {{0, 0}, {0, 9}, {9, 9}, {9, 0}};
  const Point16 src[4] = {{2, 3}, {2, 12}, {11, 12}, {11, 3}};
  const Rect clip{4, 2, 16, 6};
  ASSERT_EQ(c.Dst().BltQuad(dst, c.Src(), src, &clip, nullptr), 1);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool inside = x >= 4 && x <= 9 && y >= 2 && y < 6;
      EXPECT_EQ(c.At(x, y), inside ? c.Code(x + 2, y + 3) : c.Untouched()) << x << "," << y;
    }
  EXPECT_EQ(c.Dst().DirtyRect(), (Rect{4, 2, 10, 6}));

  // Without a clip the surface's own is used.
  Coded d(GetParam());
  d.Dst().SetClipRect({0, 0, 3, 16});
  ASSERT_EQ(d.Dst().BltQuad(dst, d.Src(), src, nullptr, nullptr), 1);
  EXPECT_EQ(d.At(2, 0), d.Code(4, 3));
  EXPECT_EQ(d.At(3, 0), d.Untouched());
}

// A parallelogram whose only slanted edges fall on whole pixels, mapped by a translation: the quad
// and its two triangles (sharing the diagonal 0-2, which both draw) give the same picture.
TEST_P(Textured, AffineQuadMatchesItsTwoTrianglesWithCopy) {
  const Point16 dst[4] = {{1, 0}, {11, 5}, {11, 15}, {1, 10}};
  const Point16 src[4] = {{3, 0}, {13, 5}, {13, 15}, {3, 10}};
  Coded quad(GetParam()), pair(GetParam());
  ASSERT_EQ(quad.Dst().BltQuad(dst, quad.Src(), src, nullptr, nullptr), 1);
  const Point16 d1[3] = {dst[0], dst[1], dst[2]}, s1[3] = {src[0], src[1], src[2]};
  const Point16 d2[3] = {dst[0], dst[2], dst[3]}, s2[3] = {src[0], src[2], src[3]};
  ASSERT_EQ(pair.Dst().BltTriangle(d1, pair.Src(), s1, nullptr, nullptr), 1);
  ASSERT_EQ(pair.Dst().BltTriangle(d2, pair.Src(), s2, nullptr, nullptr), 1);
  EXPECT_EQ(quad.Pixels(), pair.Pixels());
  int drawn = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if (quad.At(x, y) != quad.Untouched()) {
        EXPECT_EQ(quad.At(x, y), quad.Code(x + 2, y)) << x << "," << y;
        ++drawn;
      }
  EXPECT_EQ(drawn, 25 + 55 + 35);  // rows 0-4 widen by 2, rows 5-9 are 11 wide, rows 10-14 narrow by 2
  EXPECT_EQ(quad.Dst().DirtyRect(), (Rect{1, 0, 12, 16}));
  EXPECT_EQ(pair.Dst().DirtyRect(), (Rect{1, 0, 12, 16}));
}

TEST_P(Textured, MissingOperationDrawsNothing) {
  Coded c(GetParam());
  const Point16 pts[3] = {{0, 0}, {8, 0}, {0, 8}};
  BltParams p;
  p.mode = GetParam() == 32 ? 7 : 14;  // AddSrcFlag has no 32-bit routine; slot 14 is empty at both depths
  const auto before = c.Pixels();
  EXPECT_EQ(c.Dst().BltTriangle(pts, c.Src(), pts, nullptr, &p), 0);
  const Point16 quad[4] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
  p.mode = 0x40;  // a low mode byte of 64 or more has no slot
  EXPECT_EQ(c.Dst().BltQuad(quad, c.Src(), quad, nullptr, &p), 0);
  EXPECT_EQ(c.Pixels(), before);
  EXPECT_TRUE(c.Dst().DirtyRect().IsEmpty());
}

TEST_P(Textured, SourceAndMaskOfAnotherDepthDrawNothing) {
  Coded c(GetParam());
  std::unique_ptr<Surface> other(CreateSurface(GetParam() == 16 ? 32 : 16));
  other->Create(16, 16);
  const Point16 pts[3] = {{0, 0}, {8, 0}, {0, 8}};
  const auto before = c.Pixels();
  EXPECT_EQ(c.Dst().BltTriangle(pts, other.get(), pts, nullptr, nullptr), 0);
  EXPECT_EQ(c.Dst().BltTriangle(pts, nullptr, pts, nullptr, nullptr), 0);
  BltParams p;
  p.mode = BltMode(BlitOp::MaskFade);
  p.level = 64;
  EXPECT_EQ(c.Dst().BltTriangle(pts, c.Src(), pts, nullptr, &p), 0);  // no mask surface
  p.maskSurface = other.get();
  EXPECT_EQ(c.Dst().BltTriangle(pts, c.Src(), pts, nullptr, &p), 0);
  EXPECT_EQ(c.Pixels(), before);
  EXPECT_TRUE(c.Dst().DirtyRect().IsEmpty());
}

TEST_P(Textured, SourceAndMaskPixelsOutsideTheirSurfacesAreSkipped) {
  Coded c(GetParam());
  const Point16 dst[4] = {{0, 0}, {9, 0}, {9, 9}, {0, 9}};
  const Point16 src[4] = {{-4, 10}, {5, 10}, {5, 19}, {-4, 19}};
  ASSERT_EQ(c.Dst().BltQuad(dst, c.Src(), src, nullptr, nullptr), 1);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool inside = x >= 4 && x <= 9 && y <= 5;
      EXPECT_EQ(c.At(x, y), inside ? c.Code(x - 4, y + 10) : c.Untouched()) << x << "," << y;
    }

  // A mask smaller than the source limits the pixels read just the same.
  Coded m(GetParam());
  std::unique_ptr<Surface> mask(CreateSurface(GetParam()));
  mask->Create(3, 2);
  std::memset(mask->Bits(), 0, mask->ImageBytes());
  BltParams p;
  p.mode = BltMode(BlitOp::MaskFade);
  p.level = int16_t(GetParam() == 16 ? 64 : 512);  // full strength wherever the mask is read
  p.maskSurface = mask.get();
  const Point16 same[4] = {{0, 0}, {9, 0}, {9, 9}, {0, 9}};
  ASSERT_EQ(m.Dst().BltQuad(same, m.Src(), same, nullptr, &p), 1);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(m.At(x, y) == m.Untouched(), !(x < 3 && y < 2)) << x << "," << y;
}

TEST_P(Textured, ClipIsCutToTheDestination) {
  Coded c(GetParam());
  const Point16 dst[4] = {{-30, -30}, {40, -30}, {40, 40}, {-30, 40}};
  const Point16 src[4] = {{-30, -30}, {40, -30}, {40, 40}, {-30, 40}};
  const Rect clip{-100, -100, 100, 100};
  ASSERT_EQ(c.Dst().BltQuad(dst, c.Src(), src, &clip, nullptr), 1);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(c.At(x, y), c.Code(x, y));
  EXPECT_EQ(c.Dst().DirtyRect(), (Rect{0, 0, 16, 16}));
}

// A one-pixel-wide span whose source ends lie 32783 texels apart: the step does not fit 32 bits.
TEST_P(Textured, HugeStepIsClamped) {
  Coded c(GetParam());
  const Point16 dst[4] = {{0, 0}, {1, 0}, {1, 4}, {0, 4}};
  const Point16 src[4] = {{-32768, 0}, {15, 0}, {15, 4}, {-32768, 4}};
  ASSERT_EQ(c.Dst().BltQuad(dst, c.Src(), src, nullptr, nullptr), 1);
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(c.At(1, y), c.Code(15, y));
    EXPECT_EQ(c.At(0, y), c.Untouched());
  }
}

TEST_P(Textured, LevelsAreLimitedToTheirRange) {
  Coded over(GetParam()), full(GetParam());
  const Point16 pts[3] = {{0, 0}, {8, 0}, {0, 8}};
  BltParams p;
  p.mode = BltMode(BlitOp::Blend);
  p.level = 30000;
  ASSERT_EQ(over.Dst().BltTriangle(pts, over.Src(), pts, nullptr, &p), 1);
  p.level = GetParam() == 16 ? 32 : 512;
  ASSERT_EQ(full.Dst().BltTriangle(pts, full.Src(), pts, nullptr, &p), 1);
  EXPECT_EQ(over.Pixels(), full.Pixels());
  EXPECT_NE(over.At(1, 1), over.Untouched());
}

TEST_P(Textured, PlainTableEvenWithTheVectorTablesInUse) {
  std::array<RowOp, kRowOpTableSize> saved{};
  RowOp* vector = GetParam() == 16 ? RowOps16MMX : RowOps32MMX;
  std::memcpy(saved.data(), vector, sizeof saved);
  const int inUse = MMXInUse;
  std::fill(vector, vector + kRowOpTableSize, nullptr);
  MMXInUse = 1;
  Coded c(GetParam());
  const Point16 pts[3] = {{0, 0}, {8, 0}, {0, 8}};
  EXPECT_EQ(c.Dst().BltTriangle(pts, c.Src(), pts, nullptr, nullptr), 1);
  EXPECT_EQ(c.At(2, 2), c.Code(2, 2));
  std::memcpy(vector, saved.data(), sizeof saved);
  MMXInUse = inUse;
}
