// The paths of the vector routines against the scalar routines of the vector form, byte for byte:
// every position of a row against a 64-byte line (rows start and end with a whole vector that
// overlaps the aligned ones, or with a narrower part when the row is shorter), every width from 1 to
// 70, sources all opaque, all clear or mixed, bytes around the rectangle included; the byte-wise
// level blend at every level on every pair of channel values; the fills against the plain fill.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "row32_forms.h"
#include "row32_test_rows.h"

namespace {

constexpr int kMaxWidth = 70, kRows = 2;

// Rows of kMaxWidth + 32 pixels on a 64-byte aligned base; the rectangle starts `offset` bytes in,
// and every other byte holds a pattern.
class AlignedRows {
 public:
  explicit AlignedRows(int offset) : bytes_(kRows * kPitch + 128, 0x5A), offset_(offset) {}
  uint8_t* First() { return Base() + offset_; }
  uint8_t* At(int x, int y) { return First() + y * kPitch + 4 * x; }
  uint32_t Get(int x, int y) {
    uint32_t v;
    std::memcpy(&v, At(x, y), 4);
    return v;
  }
  void Set(int x, int y, uint32_t v) { std::memcpy(At(x, y), &v, 4); }
  bool SameBytes(AlignedRows& other) { return std::memcmp(Base(), other.Base(), kRows * kPitch + 64) == 0; }
  static constexpr int kPitch = (kMaxWidth + 32) * 4;

 private:
  uint8_t* Base() {
    const auto a = reinterpret_cast<uintptr_t>(bytes_.data());
    return bytes_.data() + ((64 - (a & 63)) & 63);
  }
  std::vector<uint8_t> bytes_;
  int offset_;
};

enum class Source { Opaque, Clear, Runs, Random };

uint32_t SourcePixel(std::mt19937& rng, Source kind, int x) {
  uint32_t v = static_cast<uint32_t>(rng());
  if (kind == Source::Runs)
    kind = (x / 5) % 3 == 0 ? Source::Opaque : (x / 5) % 3 == 1 ? Source::Clear : Source::Random;
  if (kind == Source::Opaque) return v & 0x00FFFFFF;
  if (kind == Source::Clear) return v | 0xFF000000;
  return v;
}

int LevelFor(std::mt19937& rng, uint32_t slot) {
  const int levels[] = {0, 1, 128, 255, 256, 300, 512};
  for (;;) {
    const int level = levels[rng() % 7];
    if (level <= MaxLevel(slot)) return level;
  }
}

struct Case {
  uint32_t slot, mode, masks;
  int level, width, dstOffset, srcOffset;
  Source kind;
};

void ExpectSameAsScalarForm(const Row32Family& family, const Case& c, std::mt19937& rng) {
  AlignedRows src(c.srcOffset), mask(c.srcOffset), want(c.dstOffset), got(c.dstOffset);
  for (int y = 0; y < kRows; ++y) {
    for (int x = 0; x < c.width; ++x) {
      src.Set(x, y, SourcePixel(rng, c.kind, x));
      mask.Set(x, y, static_cast<uint32_t>(rng()));
      const uint32_t d = static_cast<uint32_t>(rng());
      want.Set(x, y, d);
      got.Set(x, y, d);
    }
  }
  BltParams p;
  p.mode = c.mode;
  p.level = static_cast<int16_t>(c.level);
  p.masks = c.masks;
  RowOps32VectorScalar[c.slot](want.First(), src.First(), mask.First(), c.width, &p, AlignedRows::kPitch,
                               AlignedRows::kPitch, AlignedRows::kPitch, kRows);
  family.table[c.slot](got.First(), src.First(), mask.First(), c.width, &p, AlignedRows::kPitch, AlignedRows::kPitch,
                       AlignedRows::kPitch, kRows);
  EXPECT_TRUE(got.SameBytes(want)) << family.name << " slot " << c.slot << " mode " << std::hex << c.mode << std::dec
                                   << " level " << c.level << " width " << c.width << " dst offset " << c.dstOffset
                                   << " src offset " << c.srcOffset << " source kind " << static_cast<int>(c.kind);
}

std::vector<Row32Family> VectorFamilies() {
  std::vector<Row32Family> v;
  for (const Row32Family& f : Row32Families())
    if (f.form == Form::Vector && f.table != RowOps32VectorScalar.data()) v.push_back(f);
  return v;
}

// Every head length (pixel offsets 0..15 from the line) and width, each source kind, a random slot,
// mode and level; the source's offset varies on its own.
TEST(Row32VectorPaths, EveryHeadAndWidthMatchesTheScalarForm) {
  static const uint32_t kModes[] = {0, kBltSourceAlpha, kBltColorKey, kBltSourceAlpha | kBltColorKey};
  for (const Row32Family& family : VectorFamilies()) {
    std::mt19937 rng(31337);
    for (int offset = 0; offset < 16; ++offset) {
      for (int width = 1; width <= kMaxWidth; ++width) {
        for (Source kind : {Source::Opaque, Source::Clear, Source::Runs, Source::Random}) {
          Case c{};
          do c.slot = rng() % 64;
          while (!Row32SlotExists(c.slot));
          c.mode = c.slot | kModes[rng() % 4];
          c.masks = (c.mode & kBltColorKey) ? (static_cast<uint32_t>(rng()) | 0xFF000000u) : 0xFFFFFFFFu;
          c.level = LevelFor(rng, c.slot);
          c.width = width;
          c.dstOffset = 4 * offset;
          c.srcOffset = 4 * static_cast<int>(rng() % 16);
          c.kind = kind;
          ExpectSameAsScalarForm(family, c, rng);
          if (HasFailure()) return;
        }
      }
    }
  }
}

// Every slot and transparency mode on composite-shaped sources at a few heads and widths around
// whole vectors and pairs of vectors.
TEST(Row32VectorPaths, EverySlotOnOpaqueClearAndMixedRuns) {
  static const uint32_t kModes[] = {0, kBltSourceAlpha, kBltColorKey, kBltSourceAlpha | kBltColorKey};
  for (const Row32Family& family : VectorFamilies()) {
    std::mt19937 rng(4242);
    for (uint32_t slot = 0; slot < 64; ++slot) {
      if (!Row32SlotExists(slot)) continue;
      for (uint32_t tmode : kModes) {
        for (int offset : {0, 1, 3, 7, 12}) {
          for (int width : {1, 7, 8, 9, 15, 16, 17, 24, 31, 32, 33, 48, 63, 64, 65}) {
            for (Source kind : {Source::Opaque, Source::Clear, Source::Runs}) {
              const uint32_t masks = (tmode & kBltColorKey) ? 0xFF0FF07Fu : 0xFFFFFFFFu;
              Case c{slot, slot | tmode, masks, LevelFor(rng, slot), width, 4 * offset, 4 * ((offset * 5) % 16), kind};
              ExpectSameAsScalarForm(family, c, rng);
              if (HasFailure()) return;
            }
          }
        }
      }
    }
  }
}

// The byte-wise level blend takes a different weight and shift below, at and above 128: every level
// on every pair of source and destination values (blue and green see all 65536 pairs).
TEST(Row32VectorPaths, LevelBlendOfEveryValuePairAtEveryLevel) {
  constexpr int kWidth = 65536;
  PixelRows src(kWidth, 1), dst(kWidth, 1);
  for (int i = 0; i < kWidth; ++i) {
    const uint32_t lo = static_cast<uint32_t>(i) & 0xFF, hi = static_cast<uint32_t>(i) >> 8;
    src.Set(i, 0, Pixel32((lo * 37) & 0xFF, (hi * 11) & 0xFF, hi, lo));
    dst.Set(i, 0, Pixel32((hi * 53) & 0xFF, (lo * 29) & 0xFF, lo, hi));
  }
  for (const Row32Family& family : VectorFamilies()) {
    for (uint32_t slot : {2u, 2u + 48u}) {
      for (int level = 0; level <= 256; ++level) {
        BltParams p;
        p.mode = slot;
        p.level = static_cast<int16_t>(level);
        p.masks = 0xFFFFFFFF;
        PixelRows want = dst, got = dst;
        RunRows(RowOps32VectorScalar[slot], want, src, nullptr, kWidth, 1, p);
        RunRows(family.table[slot], got, src, nullptr, kWidth, 1, p);
        ASSERT_EQ(got.Bytes(), want.Bytes()) << family.name << " slot " << slot << " level " << level;
      }
    }
  }
}

// The fills against the plain fill at every byte offset within a line, pixels four-byte aligned or
// not; Fill32MMX takes even widths, the AVX2 fill any width.
TEST(Row32VectorPaths, FillsMatchThePlainFillAtEveryOffset) {
  std::vector<std::pair<const char*, Fill32Routine>> fills = {{"Fill32MMX", Fill32MMX}, {"sse2", Fill32SSE2}};
  if (Fill32Routine wide = Fill32AVX2Routine()) fills.push_back({"avx2", wide});
  for (const auto& [name, fill] : fills) {
    const bool anyWidth = fill != Fill32MMX && fill != Fill32SSE2;
    for (int offset = 0; offset < 64; ++offset) {
      for (int width = anyWidth ? 1 : 2; width <= kMaxWidth; width += anyWidth ? 1 : 2) {
        AlignedRows want(offset), got(offset);
        Fill32(want.First(), width, AlignedRows::kPitch, 0x80123456u, kRows);
        fill(got.First(), width, AlignedRows::kPitch, 0x80123456u, kRows);
        ASSERT_TRUE(got.SameBytes(want)) << name << " offset " << offset << " width " << width;
      }
    }
  }
}

}  // namespace
