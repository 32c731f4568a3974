// The edge cases of the 16-bit operations, through every family: one pixel alone, and rows wide
// enough for whole vector steps and a remainder.
#include <gtest/gtest.h>

#include "pixel/row_ops.h"
#include "row16_forms.h"
#include "row16_test_rows.h"

namespace {

// One pixel of a blit: source s over destination d must give want. The fields after want have
// defaults, so a row of the table names them only where the operation depends on them.
struct Case {
  const char* what;
  // Operation, flag policy and transparency bits in one word, as built by M.
  uint32_t mode;
  // The tables run up to 32 for most operations, and to 64 for Bright and the mask fade. Held as
  // an int here and narrowed to 16 bits when the parameters are filled in.
  int level;
  // Bit 15 is the pixel's flag and the lower 15 bits are three 5-bit channels.
  uint16_t s, d, want;
  // The mask operations use only its low five bits, called k in the table: 0x001F and 0xFFFF give
  // the same result.
  uint16_t m = 0;
  // Colours are matched without bit 15, so key 0x9234 also skips a source of 0x1234.
  uint16_t srcKey = 0, dstKey = 0;
  uint32_t masks = 0x8000;  // the blit sets bit 15
  // Applied to the mask before k is taken: all ones turns 0x001F into 0xFFE0, whose k is 0.
  uint64_t invert = 0;
};

constexpr uint32_t kFlagged = kBltSourceAlpha;
constexpr uint32_t kKeyed = kBltColorKey;
constexpr uint32_t kBoth = kBltSourceAlpha | kBltColorKey;
constexpr uint64_t kAllOnes = ~uint64_t{0};
// The policy settles bit 15 of a written pixel: 0 keeps the source's flag, 1 clears it, 2 sets it
// and 3 writes the inverse of the destination's. The last argument adds the transparency bits.
uint32_t M(BlitOp op, uint32_t policy = 0, uint32_t t = 0) { return BltMode(op, policy, t); }

// Channels are worked out one by one and cut to whole numbers: white at 16 over black is 31 * 16 /
// 32 = 15 in each, which packs to 0x3DEF. In the mask fade the weight depends on k and the level:
// with k 15 it is level - 16, so 16 gives 0, 17 gives 1 and 48 gives 32. The mask cut writes the
// source where k is below the level: k 5 is kept at 5 and written at 6. A kept colour can still
// take the source's flag, as 0x8000 in that first case shows.
const Case kCases[] = {
    {"blend 16, half of white", M(BlitOp::Blend), 16, 0x7FFF, 0x0000, 0x3DEF},
    {"blend 0 keeps the colour, takes the source flag", M(BlitOp::Blend), 0, 0x9234, 0x0567, 0x8567},
    {"blend 32 writes the source colour", M(BlitOp::Blend), 32, 0x1234, 0x7FFF, 0x1234},
    {"add 32 saturates", M(BlitOp::Add), 32, 0x0421, 0x7BDE, 0x7FFF},
    {"add 0 keeps the colour", M(BlitOp::Add), 0, 0x7FFF, 0x2222, 0x2222},
    {"add 0, flag cleared", M(BlitOp::Add, 1), 0, 0x7FFF, 0x9234, 0x1234},
    {"sub 1 takes a whole step", M(BlitOp::Sub), 1, 0x0001, 0x0005, 0x0004},
    {"sub 16 of white from white", M(BlitOp::Sub), 16, 0x7FFF, 0x7FFF, 0x3DEF},
    {"sub stops at black", M(BlitOp::Sub), 32, 0x7FFF, 0x1234, 0x0000},
    {"bright 0 is black", M(BlitOp::Bright), 0, 0x7FFF, 0x1111, 0x0000},
    {"bright 32 is the source", M(BlitOp::Bright), 32, 0x1234, 0x7FFF, 0x1234},
    {"bright 48 of black", M(BlitOp::Bright), 48, 0x0000, 0x1111, 0x3DEF},
    {"bright 64 is white", M(BlitOp::Bright), 64, 0x1234, 0x0000, 0x7FFF},
    {"bright 32, flag inverse of a flagged destination", M(BlitOp::Bright, 3), 32, 0x1234, 0x8000, 0x1234},
    {"bright 32, flag inverse of a clear destination", M(BlitOp::Bright, 3), 32, 0x1234, 0x0000, 0x9234},
    {"bright 40, flag inverse of a flagged destination", M(BlitOp::Bright, 3), 40, 0x1234, 0x8000, 0x2A96},
    {"bright 40, flag inverse of a clear destination", M(BlitOp::Bright, 3), 40, 0x1234, 0x0000, 0xAA96},
    {"mask fade k 31 at 16", M(BlitOp::MaskFade), 16, 0x7FFF, 0x0000, 0x3DEF, 0x001F},
    {"mask fade k 0 at 48", M(BlitOp::MaskFade), 48, 0x7FFF, 0x0000, 0x3DEF, 0x0000},
    {"mask fade k 15 at 16: weight 0", M(BlitOp::MaskFade), 16, 0x0000, 0x7FFF, 0x7FFF, 0x000F},
    {"mask fade k 15 at 17: weight 1", M(BlitOp::MaskFade), 17, 0x0000, 0x7FFF, 0x7BDE, 0x000F},
    {"mask fade k 15 at 47: weight 31", M(BlitOp::MaskFade), 47, 0x7FFF, 0x0000, 0x7BDE, 0x000F},
    {"mask fade k 15 at 48: weight 32", M(BlitOp::MaskFade), 48, 0x7FFF, 0x0000, 0x7FFF, 0x000F},
    {"mask fade, the mask's other bits play no part", M(BlitOp::MaskFade), 16, 0x7FFF, 0x0000, 0x3DEF, 0xFFFF},
    {"mask fade inverted 001F is k 0: 32", M(BlitOp::MaskFade), 32, 0x0000, 0x7FFF, 0x7FFF, 0x001F, 0, 0, 0x8000,
     kAllOnes},
    {"mask fade inverted 001F is k 0: 33", M(BlitOp::MaskFade), 33, 0x0000, 0x7FFF, 0x7BDE, 0x001F, 0, 0, 0x8000,
     kAllOnes},
    {"mask cut k 5 at 5 keeps the colour", M(BlitOp::MaskCut), 5, 0xFFFF, 0x0000, 0x8000, 0x0005},
    {"mask cut k 5 at 6 writes the source", M(BlitOp::MaskCut), 6, 0xFFFF, 0x0000, 0xFFFF, 0x0005},
    {"mask cut 0 keeps everything", M(BlitOp::MaskCut), 0, 0x7FFF, 0x1234, 0x1234, 0x0000},
    {"mask cut 32 writes everything", M(BlitOp::MaskCut), 32, 0x7FFF, 0x1234, 0x7FFF, 0x001F},
    {"mask cut inverted", M(BlitOp::MaskCut), 1, 0x7FFF, 0x1234, 0x7FFF, 0x001F, 0, 0, 0x8000, kAllOnes},
    {"xor", M(BlitOp::Xor), 0, 0x7FFF, 0x0421, 0x7BDE},
    {"xor keyed, clear source onto a flagged destination", M(BlitOp::Xor, 0, kKeyed), 0, 0x0421, 0x8000, 0x0421, 0,
     0x1234},
    {"xor keyed, flagged source onto a clear destination", M(BlitOp::Xor, 0, kKeyed), 0, 0x8421, 0x0000, 0x8421, 0,
     0x1234},
    {"and keeps bit 15 of the mask", M(BlitOp::And), 0, 0x7FFF, 0x1234, 0x7C1F, 0, 0, 0, 0xFC1F},
    {"and of a flagged source", M(BlitOp::And), 0, 0xFFFF, 0x1234, 0xFC1F, 0, 0, 0, 0xFC1F},
    {"and keyed leaves the destination", M(BlitOp::And, 0, kKeyed), 0, 0x1234, 0x5555, 0x5555, 0, 0x1234, 0, 0xFC1F},
    {"blend onto the key colour", M(BlitOp::BlendDstKey), 16, 0x7FFF, 0x0000, 0x3DEF},
    {"blend onto the key colour, flagged", M(BlitOp::BlendDstKey), 16, 0x7FFF, 0x8000, 0x3DEF},
    {"another colour takes the source", M(BlitOp::BlendDstKey), 16, 0x7FFF, 0x0001, 0x7FFF},
    {"flagged destination takes the source", M(BlitOp::BlendDstFlag), 16, 0x7FFF, 0x8000, 0x7FFF},
    {"clear destination is blended", M(BlitOp::BlendDstFlag), 16, 0x7FFF, 0x0000, 0x3DEF},
    {"source of the key colour is skipped in mode 0", M(BlitOp::BlendSrcFlag), 16, 0x1234, 0x0000, 0x0000, 0, 0x1234},
    {"flagged source of the key colour is blended", M(BlitOp::BlendSrcFlag), 16, 0x9234, 0x0000, 0x890A, 0, 0x1234},
    {"clear source of another colour is copied", M(BlitOp::BlendSrcFlag), 16, 0x7FFF, 0x0000, 0x7FFF, 0, 0x1234},
    {"add by flag: flagged source is added", M(BlitOp::AddSrcFlag, 0, kFlagged), 16, 0xFFFF, 0x0000, 0xBDEF},
    {"add by flag: clear source ignores the destination", M(BlitOp::AddSrcFlag, 0, kFlagged), 16, 0x7FFF, 0x7FFF,
     0x3DEF},
    {"sub by flag: flagged source is subtracted", M(BlitOp::SubSrcFlag), 16, 0xFFFF, 0x7FFF, 0xBDEF},
    {"sub by flag: clear source ignores the destination", M(BlitOp::SubSrcFlag), 16, 0x7FFF, 0x1234, 0x3DEF},
    {"sub by flag keyed", M(BlitOp::SubSrcFlag, 0, kKeyed), 16, 0x9234, 0x7FFF, 0x7FFF, 0, 0x1234},
    {"copy flagged key colour in mode 0", M(BlitOp::Copy), 0, 0x9234, 0x0000, 0x9234, 0, 0x1234},
    {"copy flagged key colour, flag skipped", M(BlitOp::Copy, 0, kFlagged), 0, 0x9234, 0x0000, 0x0000, 0, 0x1234},
    {"copy flagged key colour, key skipped", M(BlitOp::Copy, 0, kKeyed), 0, 0x9234, 0x0000, 0x0000, 0, 0x1234},
    {"copy flagged key colour, both skipped", M(BlitOp::Copy, 0, kBoth), 0, 0x9234, 0x0000, 0x0000, 0, 0x1234},
    {"copy with the invert flag left in is no transparency", M(BlitOp::Copy, 0, kBltInvertMask), 0, 0x9234, 0x0000,
     0x9234, 0, 0x1234},
    {"copy with 0x30000 is no transparency", M(BlitOp::Copy, 0, 0x30000), 0, 0x9234, 0x0000, 0x9234, 0, 0x1234},
    {"copy clear key colour, flag mode writes", M(BlitOp::Copy, 0, kFlagged), 0, 0x1234, 0x0000, 0x1234, 0, 0x1234},
    {"copy clear key colour, key skipped", M(BlitOp::Copy, 0, kKeyed), 0, 0x1234, 0x0000, 0x0000, 0, 0x1234},
    {"copy clear key colour, both skipped", M(BlitOp::Copy, 0, kBoth), 0, 0x1234, 0x0000, 0x0000, 0, 0x1234},
    {"copy, the key's bit 15 is ignored", M(BlitOp::Copy, 0, kKeyed), 0, 0x1234, 0x0000, 0x0000, 0, 0x9234},
    {"copy, flag cleared", M(BlitOp::Copy, 1), 0, 0x9234, 0x8000, 0x1234},
    {"copy, flag set", M(BlitOp::Copy, 2), 0, 0x1234, 0x0000, 0x9234},
    // Policy 3 writes the inverse of the destination's flag, whatever the source's flag.
    {"copy, flagged source onto a flagged destination", M(BlitOp::Copy, 3), 0, 0x9234, 0x8000, 0x1234},
    {"copy, flagged source onto a clear destination", M(BlitOp::Copy, 3), 0, 0x9234, 0x0000, 0x9234},
    {"copy, clear source onto a flagged destination", M(BlitOp::Copy, 3), 0, 0x1234, 0x8000, 0x1234},
    {"xor, flagged source onto a flagged destination", M(BlitOp::Xor, 3), 0, 0x9234, 0x8000, 0x1234},
    {"xor, flagged source onto a clear destination", M(BlitOp::Xor, 3), 0, 0x9234, 0x0001, 0x9235},
    {"and, flagged source onto a flagged destination", M(BlitOp::And, 3), 0, 0x9234, 0x8000, 0x1234, 0, 0, 0, 0xFFFF},
};

TEST(Row16Cases, EveryFamilyGivesThePixel) {
  // Comes before the families are asked for, so that the vector tables are filled in when they are
  // read.
  InitBlitters();
  for (const Row16Family& family : Row16Families()) {
    for (const Case& c : kCases) {
      // Names the family and the case in any failure below, since one loop body serves them all.
      SCOPED_TRACE(family.name + ": " + c.what);
      BltParams p;
      p.mode = c.mode;
      p.level = static_cast<int16_t>(c.level);
      p.srcKey = c.srcKey;
      p.dstKey = c.dstKey;
      p.masks = c.masks;
      p.invert = c.invert;
      const RowOp op = RowOpAt(family.table, c.mode);
      // Stops here if the slot is empty, as the routine is called through this pointer.
      ASSERT_NE(op, nullptr);
      // One pixel has no room for a vector step; 19 and 37 are odd, so they leave a remainder
      // after steps of any even size.
      for (int width : {1, 19, 37}) {
        for (bool bottom_up : {false, true}) {
          // Source and destination run in opposite row orders and with different shifts, so a
          // routine that used one side's pitch or alignment for the other would fail.
          PixelRows16 src(width, 2, 1, bottom_up), dst(width, 2, 3, !bottom_up), mask(width, 2);
          // Flat colours make the expected value the same at each position, whether a vector step
          // or the remainder wrote it.
          src.FillWith(c.s);
          dst.FillWith(c.d);
          mask.FillWith(c.m);
          PixelRows16 before = dst;
          // The mask is passed for every operation; those without a mask ignore it.
          RunRows16(op, dst, src, &mask, width, 2, p);
          for (int y = 0; y < 2; ++y)
            for (int x = 0; x < width; ++x)
              ASSERT_EQ(dst.Get(x, y), c.want) << "width " << width << " at " << x << "," << y;
          // The pixels around the rectangle must be as they were, which catches a vector step that
          // writes past the end of a row.
          EXPECT_TRUE(OnlyRectangleChanged(before, dst));
        }
      }
    }
  }
}

// Bright above 32 under policy 3: each pixel's flag is the inverse of its own destination's, in
// the whole steps as in the remainder.
TEST(Row16Cases, BrightTowardWhiteInvertsEachDestinationFlag) {
  InitBlitters();
  for (const Row16Family& family : Row16Families()) {
    const int width = 37;
    PixelRows16 src(width, 1), dst(width, 1);
    src.FillWith(0x1234);
    // A period of 3 does not divide a vector step of 4, 8 or 16 pixels, so flagged pixels fall on
    // different positions from one step to the next. A routine that took one flag for the whole
    // step would fail.
    for (int x = 0; x < width; ++x) dst.Set(x, 0, x % 3 == 0 ? 0x8000 : 0x0000);
    BltParams p;
    p.mode = M(BlitOp::Bright, 3);
    p.level = 40;
    // With no transparency bits the mode is just the slot, 1 + 16 * 3 = 49, so it can index the
    // table directly. Bright reads no mask, hence the null.
    RunRows16(family.table[p.mode], dst, src, nullptr, width, 1, p);
    // 0x1234 has channels 4, 17 and 20. At level 40 each becomes s * 24 / 32 + 31 * 8 / 32, that
    // is 10.75, 20.5 and 22.75, cut to 10, 20 and 22, which packs to 0x2A96. Bit 15 is added where
    // the destination's was clear, giving 0xAA96.
    for (int x = 0; x < width; ++x) EXPECT_EQ(dst.Get(x, 0), x % 3 == 0 ? 0x2A96 : 0xAA96) << family.name << " " << x;
  }
}

}  // namespace
