// Each vector form of the 16-bit row operations against the plain form, over every slot,
// transparency mode and level in range, on random rows: keyed and flagged source pixels, destination
// pixels of the destination key, mask rows under both invert values, every remainder after 8- and
// 16-pixel steps, both pitch signs and several alignments. No byte outside the rectangle may change.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "row16_forms.h"
#include "row16_oracle.h"
#include "row16_test_rows.h"

namespace {

const int kWidths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 23, 31, 32, 33};
const uint32_t kModes[] = {0, kBltSourceAlpha, kBltColorKey, kBltSourceAlpha | kBltColorKey, 0x30000};

class Row16Random {
 public:
  explicit Row16Random(uint32_t seed) : rng_(seed) {}
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  uint16_t Bits() { return static_cast<uint16_t>(rng_()); }
  // Source pixels: the key colour with and without the flag, flagged and clear colours, the ends.
  uint16_t Source(uint16_t key) {
    switch (Int(0, 7)) {
      case 0: return key & 0x7FFF;
      case 1: return key | 0x8000;
      case 2: return Bits() | 0x8000;
      case 3: return Bits() & 0x7FFF;
      case 4: {
        static const uint16_t kEnds[] = {0x0000, 0x7FFF, 0x8000, 0xFFFF, 0x7C1F, 0x03E0};
        return kEnds[Int(0, 5)];
      }
      default: return Bits();
    }
  }
  // Destination pixels: the destination key with and without the flag, or any.
  uint16_t Destination(uint16_t key) {
    switch (Int(0, 5)) {
      case 0: return key & 0x7FFF;
      case 1: return key | 0x8000;
      case 2: return Int(0, 1) ? 0xFFFF : 0x0000;
      default: return Bits();
    }
  }
  // Mask pixels: blue channels at and near the ends, other bits random.
  uint16_t Mask() {
    static const uint16_t kBlue[] = {0, 1, 15, 16, 30, 31};
    return Int(0, 1) ? Bits() : static_cast<uint16_t>((Bits() & ~0x1F) | kBlue[Int(0, 5)]);
  }

 private:
  std::mt19937 rng_;
};

struct Blit {
  PixelRows16 src, dst, mask;
  BltParams params;
  int width, height;
};

Blit RandomBlit(Row16Random& r, uint32_t mode, int level, int width, uint64_t invert) {
  const int height = r.Int(1, 3);
  Blit b{PixelRows16(width, height, r.Int(0, 3), r.Int(0, 1) == 1),
         PixelRows16(width, height, r.Int(0, 3), r.Int(0, 1) == 1),
         PixelRows16(width, height, r.Int(0, 3), r.Int(0, 1) == 1),
         {},
         width,
         height};
  b.params.mode = mode;
  b.params.level = static_cast<int16_t>(level);
  b.params.srcKey = r.Bits();  // bit 15 of the keys is not part of them
  b.params.dstKey = r.Bits();
  // The blit sets bit 15 of the AND mask; the upper half is not read.
  b.params.masks = (static_cast<uint32_t>(r.Bits()) << 16) | r.Bits() | 0x8000;
  b.params.invert = invert;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      b.src.Set(x, y, r.Source(b.params.srcKey));
      b.dst.Set(x, y, r.Destination(b.params.dstKey));
      b.mask.Set(x, y, r.Mask());
    }
  }
  return b;
}

// The levels a slot is tried at: every level in range, or a few for the operations that ignore it.
std::vector<int> LevelsOf(uint32_t slot) {
  const int top = Row16MaxLevelOf(slot);
  if (top == 0) return {0, 17};
  std::vector<int> levels;
  for (int l = 0; l <= top; ++l) levels.push_back(l);
  return levels;
}

TEST(Row16Differential, EveryVectorFormMatchesThePlainForm) {
  InitBlitters();
  const std::vector<Row16Family> vectors = Row16VectorFamilies();
  Row16Random r(20240923);
  int runs = 0;
  for (uint32_t slot = 0; slot < 64; ++slot) {
    if (!Row16SlotExists(slot)) continue;
    const uint32_t op = slot & 15;
    const bool reads_mask = op == 5 || op == 6;
    for (uint32_t tmode : kModes) {
      for (int level : LevelsOf(slot)) {
        for (uint64_t invert : {uint64_t{0}, ~uint64_t{0}}) {
          if (invert && !reads_mask) continue;
          for (int width : kWidths) {
            const Blit b = RandomBlit(r, slot | tmode, level, width, invert);
            Blit want = b;
            RunRows16(RowOps16[slot], want.dst, want.src, &want.mask, width, b.height, b.params);
            ASSERT_TRUE(OnlyRectangleChanged(b.dst, want.dst)) << "plain slot " << slot;
            for (const Row16Family& family : vectors) {
              Blit got = b;
              RunRows16(family.table[slot], got.dst, got.src, &got.mask, width, b.height, b.params);
              ASSERT_EQ(got.dst.Bytes(), want.dst.Bytes())
                  << family.name << " slot " << slot << " mode " << std::hex << tmode << std::dec << " level " << level
                  << " invert " << (invert != 0) << " width " << width << " height " << b.height;
              ++runs;
            }
          }
        }
      }
    }
  }
  EXPECT_GT(runs, 0);
}

// Levels outside the range are clamped once per call by both forms, so they still agree (and no table
// is read out of bounds).
TEST(Row16Differential, LevelsOutsideTheRangeAgreeToo) {
  InitBlitters();
  Row16Random r(5);
  for (uint32_t slot = 0; slot < 64; ++slot) {
    if (!Row16SlotExists(slot)) continue;
    for (int level : {-32768, -1, 65, 100, 32767}) {
      const Blit b = RandomBlit(r, slot, level, 19, 0);
      Blit want = b;
      RunRows16(RowOps16[slot], want.dst, want.src, &want.mask, b.width, b.height, b.params);
      for (const Row16Family& family : Row16VectorFamilies()) {
        Blit got = b;
        RunRows16(family.table[slot], got.dst, got.src, &got.mask, b.width, b.height, b.params);
        ASSERT_EQ(got.dst.Bytes(), want.dst.Bytes()) << family.name << " slot " << slot << " level " << level;
      }
    }
  }
}

// The routines outside the table: Bright above 32 in the vector form, for each policy.
TEST(Row16Differential, WhitenRoutinesAreBrightAboveThirtyTwo) {
  InitBlitters();
  const RowOp whiten[] = {Row16WhitenMMX, Row16WhitenFlagClrMMX, Row16WhitenFlagSetMMX, Row16WhitenFlagInvMMX};
  Row16Random r(11);
  for (uint32_t policy = 0; policy < 4; ++policy) {
    for (int level = 33; level <= 64; ++level) {
      const uint32_t slot = 1 + 16 * policy;
      const Blit b = RandomBlit(r, slot | kBltSourceAlpha, level, 21, 0);
      Blit want = b, got = b;
      RunRows16(RowOps16[slot], want.dst, want.src, nullptr, b.width, b.height, b.params);
      RunRows16(whiten[policy], got.dst, got.src, nullptr, b.width, b.height, b.params);
      ASSERT_EQ(got.dst.Bytes(), want.dst.Bytes()) << "policy " << policy << " level " << level;
    }
  }
}

}  // namespace

namespace {

// The plain routines against the formulas of the operation table, pixel by pixel.
TEST(Row16Differential, PlainRoutinesMatchTheFormulas) {
  InitBlitters();
  Row16Random r(77);
  for (uint32_t slot = 0; slot < 64; ++slot) {
    if (!Row16SlotExists(slot)) continue;
    for (uint32_t tmode : kModes) {
      for (int level : LevelsOf(slot)) {
        for (uint64_t invert : {uint64_t{0}, ~uint64_t{0}}) {
          const Blit b = RandomBlit(r, slot | tmode, level, 13, invert);
          Blit got = b, in = b;
          RunRows16(RowOps16[slot], got.dst, got.src, &got.mask, b.width, b.height, b.params);
          for (int y = 0; y < b.height; ++y) {
            for (int x = 0; x < b.width; ++x) {
              const auto want =
                  OraclePixel16(b.params.mode, level, in.src.Get(x, y), in.dst.Get(x, y), in.mask.Get(x, y),
                                b.params.srcKey, b.params.dstKey, b.params.masks, invert);
              ASSERT_EQ(got.dst.Get(x, y), want.value_or(in.dst.Get(x, y)))
                  << "slot " << slot << " mode " << std::hex << tmode << " s " << in.src.Get(x, y) << " d "
                  << in.dst.Get(x, y) << " m " << in.mask.Get(x, y) << std::dec << " level " << level;
            }
          }
        }
      }
    }
  }
}

}  // namespace
