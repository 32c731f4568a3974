// The vector routines against the scalar routines of the vector form, and the plain routines
// against their formulas, on random rows: widths, pitch signs, alignments and heights vary, and no
// byte outside the rectangle may change.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "row32_forms.h"
#include "row32_test_rows.h"

namespace {

struct RandomBlit {
  uint32_t slot, mode, masks;
  int level, width, height;
};

class Row32Random {
 public:
  explicit Row32Random(uint32_t seed) : rng_(seed) {}
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  // Transparency bytes lean to the ends, where the formulas switch.
  uint32_t Pixel() {
    uint32_t v = static_cast<uint32_t>(rng_());
    int pick = Int(0, 3);
    if (pick == 0) v &= 0x00FFFFFF;
    if (pick == 1) v |= 0xFF000000;
    return v;
  }
  RandomBlit Blit(bool even_width) {
    RandomBlit b{};
    do b.slot = static_cast<uint32_t>(Int(0, 63));
    while (!Row32SlotExists(b.slot));
    static const uint32_t kModes[] = {0, kBltSourceAlpha, kBltColorKey, kBltSourceAlpha | kBltColorKey};
    b.mode = b.slot | kModes[Int(0, 3)] | (Int(0, 3) == 0 ? kBltNoBlendShortcut : 0);
    b.masks = (b.mode & kBltColorKey) ? (static_cast<uint32_t>(rng_()) | 0xFF000000u) : 0xFFFFFFFFu;
    b.level = Int(0, MaxLevel(b.slot));
    b.width = even_width ? 2 * Int(1, 33) : Int(1, 67);
    b.height = Int(1, 3);
    return b;
  }
  void Fill(PixelRows& rows, int width, int height) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) rows.Set(x, y, Pixel());
  }
  // Runs of clear, opaque and mixed pixels, as sprites have them, so that whole vectors and pairs of
  // vectors are all clear or all opaque, or differ from that in one pixel.
  void FillRuns(PixelRows& rows, int width, int height) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width;) {
        const int kind = Int(0, 2), run = Int(1, 40);
        for (int i = 0; i < run && x < width; ++i, ++x) {
          uint32_t v = static_cast<uint32_t>(rng_());
          if (kind == 0) v |= 0xFF000000;
          if (kind == 1) v &= 0x00FFFFFF;
          rows.Set(x, y, v);
        }
      }
    }
  }

 private:
  std::mt19937 rng_;
};

struct Buffers {
  PixelRows src, dst, mask;
  Buffers(const RandomBlit& b, Row32Random& r)
      : src(b.width, b.height, r.Int(0, 3), r.Int(0, 1) == 1),
        dst(b.width, b.height, r.Int(0, 3), r.Int(0, 1) == 1),
        mask(b.width, b.height, r.Int(0, 3), r.Int(0, 1) == 1) {
    r.Fill(src, b.width, b.height);
    r.Fill(dst, b.width, b.height);
    r.Fill(mask, b.width, b.height);
  }
};

BltParams Params(const RandomBlit& b) {
  BltParams p;
  p.mode = b.mode;
  p.level = static_cast<int16_t>(b.level);
  p.masks = b.masks;
  return p;
}

// Runs `count` random blits through every vector family and the scalar routines of the vector form;
// `shape` may change each blit and its buffers before both run.
template <class Shape>
void ExpectVectorFamiliesMatchTheScalarForm(uint32_t seed, int count, Shape shape) {
  Row32Random r(seed);
  for (const Row32Family& family : Row32Families()) {
    if (family.form != Form::Vector || family.table == RowOps32VectorScalar.data()) continue;
    for (int i = 0; i < count; ++i) {
      RandomBlit b = r.Blit(true);
      shape(r, b);
      Buffers in(b, r);
      shape(r, b, in);
      PixelRows want_dst = in.dst;
      const BltParams p = Params(b);
      RunRows(RowOps32VectorScalar[b.slot], want_dst, in.src, &in.mask, b.width, b.height, p);
      RunRows(family.table[b.slot], in.dst, in.src, &in.mask, b.width, b.height, p);
      ASSERT_EQ(in.dst.Bytes(), want_dst.Bytes())
          << family.name << " slot " << b.slot << " mode " << std::hex << b.mode << std::dec << " level " << b.level
          << " width " << b.width << " height " << b.height;
    }
  }
}

struct AsDrawn {
  void operator()(Row32Random&, RandomBlit&) const {}
  void operator()(Row32Random&, const RandomBlit&, Buffers&) const {}
};

TEST(Row32Differential, VectorRoutinesMatchTheScalarVectorForm) {
  ExpectVectorFamiliesMatchTheScalarForm(20240611, 4000, AsDrawn{});
}

// Composite blits of sources in runs of clear, opaque and mixed pixels, up to ten pairs of vectors wide.
struct SpriteRuns {
  void operator()(Row32Random& r, RandomBlit& b) const {
    b.mode |= kBltSourceAlpha;
    b.width = 2 * r.Int(1, 40);
  }
  void operator()(Row32Random& r, const RandomBlit& b, Buffers& in) const { r.FillRuns(in.src, b.width, b.height); }
};

TEST(Row32Differential, RunsOfClearAndOpaqueSourcesMatchTheScalarVectorForm) {
  ExpectVectorFamiliesMatchTheScalarForm(4099, 3000, SpriteRuns{});
}

TEST(Row32Differential, ScalarRoutinesMatchTheirFormulas) {
  Row32Random r(77);
  for (const Row32Family& family : Row32Families()) {
    if (family.table != RowOps32 && family.table != RowOps32VectorScalar.data()) continue;
    for (int i = 0; i < 1500; ++i) {
      const RandomBlit b = r.Blit(false);
      Buffers in(b, r);
      PixelRows want = in.dst;
      for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
          want.Set(x, y,
                   OraclePixel(family.form, b.slot, b.mode, in.src.Get(x, y), in.dst.Get(x, y), in.mask.Get(x, y),
                               b.masks, b.level));
      RunRows(family.table[b.slot], in.dst, in.src, &in.mask, b.width, b.height, Params(b));
      ASSERT_EQ(in.dst.Bytes(), want.Bytes())
          << family.name << " slot " << b.slot << " mode " << std::hex << b.mode << std::dec << " level " << b.level;
    }
  }
}

// Rows may be combined in any order: each routine of every family, with the destination, source
// and mask each top-down or bottom-up, over several rows, gives the formulas' pixels.
TEST(Row32Differential, EveryPitchSignCombinationGivesTheFormulas) {
  Row32Random r(5151);
  for (const Row32Family& family : Row32Families()) {
    for (int signs = 0; signs < 8; ++signs) {
      for (int i = 0; i < 120; ++i) {
        RandomBlit b = r.Blit(true);
        b.height = r.Int(2, 4);
        PixelRows dst(b.width, b.height, r.Int(0, 3), (signs & 1) != 0);
        PixelRows src(b.width, b.height, r.Int(0, 3), (signs & 2) != 0);
        PixelRows mask(b.width, b.height, r.Int(0, 3), (signs & 4) != 0);
        for (PixelRows* rows : {&dst, &src, &mask}) r.Fill(*rows, b.width, b.height);
        PixelRows want = dst;
        for (int y = 0; y < b.height; ++y)
          for (int x = 0; x < b.width; ++x)
            want.Set(x, y,
                     OraclePixel(family.form, b.slot, b.mode, src.Get(x, y), dst.Get(x, y), mask.Get(x, y), b.masks,
                                 b.level));
        RunRows(family.table[b.slot], dst, src, &mask, b.width, b.height, Params(b));
        ASSERT_EQ(dst.Bytes(), want.Bytes()) << family.name << " slot " << b.slot << " signs " << signs;
      }
    }
  }
}

// Width 1 is what the blit hands the plain routine for the odd last column.
TEST(Row32Differential, OddLastColumnThroughThePlainRoutine) {
  PixelRows src(1, 2), dst(1, 2);
  src.Set(0, 0, Grey32(0, 255));
  src.Set(0, 1, Grey32(0, 1));
  dst.Set(0, 0, Grey32(0, 255));
  dst.Set(0, 1, Grey32(0, 1));
  BltParams p;
  p.mode = BltMode(BlitOp::Blend);
  p.level = 128;
  RunRows(RowOps32[2], dst, src, nullptr, 1, 2, p);
  EXPECT_EQ(dst.Get(0, 0), Grey32(0, 254));
  EXPECT_EQ(dst.Get(0, 1), Grey32(0, 0));
}

}  // namespace
