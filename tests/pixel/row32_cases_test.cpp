// The edge cases of the 32-bit operations, in both forms of their arithmetic.
#include <gtest/gtest.h>

#include "row32_forms.h"
#include "row32_test_rows.h"

namespace {

// Pins the 32-bit row operations to literal results at the points where their formulas round,
// saturate or switch. Each table entry is drawn as a row of two equal pixels through every family
// that Row32Families lists, and the family's form selects which of the two expected values
// applies. The same value is compared with OraclePixel, so routine, formula and literal have to
// agree. In the pixels the top byte is transparency: 0 is opaque and 255 is clear.
struct Case {
  const char* what;
  uint32_t mode;
  int level;
  // Source, destination and mask pixel; of the mask only the low byte enters the formulas, and
  // only for MaskFade.
  uint32_t s, d, m;
  uint32_t plain, vector;
  // All ones leaves the channels alone. The vector form applies the masks in every mode, so an
  // entry that is not about masking has to keep this default.
  uint32_t masks = 0xFFFFFFFF;
};

constexpr uint32_t kComposite = kBltSourceAlpha;
// Here this mode makes the plain form AND the source channels with the masks; it does not skip
// pixels of a key colour.
constexpr uint32_t kKeyed = kBltColorKey;
uint32_t M(BlitOp op, uint32_t policy = 0, uint32_t t = 0) { return BltMode(op, policy, t); }

// Where the two results differ, the plain form has rounded each term and the vector form only the
// sum. Blend 128 on white is 127 + 127 = 254 against 65280 >> 8 = 255. Bright 300 of 100 is 82 +
// 43 = 125 against 32420 >> 8 = 126. Sub 128 of one takes 128 >> 8 = 0 from 10, against (2560 -
// 128) >> 8 = 9. For a half clear source the weights differ too: 127 * 255 / 255 = 127 against
// (255 * 127) >> 8 = 126.
const Case kCases[] = {
    {"copy composite, clear source leaves the colour", M(BlitOp::Copy, 0, kComposite), 0, Grey32(255, 200),
     Grey32(0, 50), 0, Grey32(255, 50), Grey32(255, 50)},
    {"copy composite, opaque source", M(BlitOp::Copy, 0, kComposite), 0, Grey32(0, 200), Grey32(0, 50), 0,
     Grey32(0, 200), Grey32(0, 200)},
    {"copy composite, clear source, T kept", M(BlitOp::Copy, 3, kComposite), 0, Grey32(255, 200), Grey32(77, 50), 0,
     Grey32(77, 50), Grey32(77, 50)},
    {"copy composite, half clear", M(BlitOp::Copy, 0, kComposite), 0, Grey32(128, 255), Grey32(0, 0), 0,
     Grey32(128, 127), Grey32(128, 126)},
    {"copy composite, nearly clear", M(BlitOp::Copy, 0, kComposite), 0, Grey32(254, 255), Grey32(0, 0), 0,
     Grey32(254, 1), Grey32(254, 0)},
    {"copy keyed masks the channels", M(BlitOp::Copy, 0, kKeyed), 0, Pixel32(0, 0xAB, 0xCD, 0xEF), Grey32(0, 9), 0,
     Pixel32(0, 0x0B, 0xC0, 0xEF), Pixel32(0, 0x0B, 0xC0, 0xEF), 0xFF0FF0FF},
    {"blend 128, white", M(BlitOp::Blend), 128, Grey32(0, 255), Grey32(0, 255), 0, Grey32(0, 254), Grey32(0, 255)},
    {"blend 128, ones", M(BlitOp::Blend), 128, Grey32(0, 1), Grey32(0, 1), 0, Grey32(0, 0), Grey32(0, 1)},
    {"blend 512 is white", M(BlitOp::Blend), 512, Grey32(0, 10), Grey32(0, 90), 0, Grey32(0, 255), Grey32(0, 255)},
    {"bright 512 is white", M(BlitOp::Bright), 512, Grey32(0, 10), Grey32(0, 90), 0, Grey32(0, 255), Grey32(0, 255)},
    {"bright 384 on black", M(BlitOp::Bright), 384, Grey32(0, 0), Grey32(0, 77), 0, Grey32(0, 127), Grey32(0, 127)},
    {"bright 300", M(BlitOp::Bright), 300, Grey32(0, 100), Grey32(0, 77), 0, Grey32(0, 125), Grey32(0, 126)},
    {"blend 300 brightens", M(BlitOp::Blend), 300, Grey32(0, 100), Grey32(0, 77), 0, Grey32(0, 125), Grey32(0, 126)},
    {"sub 128 of one", M(BlitOp::Sub), 128, Grey32(0, 1), Grey32(0, 10), 0, Grey32(0, 10), Grey32(0, 9)},
    {"add saturates", M(BlitOp::Add), 256, Grey32(0, 200), Grey32(0, 100), 0, Grey32(0, 255), Grey32(0, 255)},
    {"sub floors", M(BlitOp::Sub), 256, Grey32(0, 200), Grey32(0, 100), 0, Grey32(0, 0), Grey32(0, 0)},
    {"xor with itself", M(BlitOp::Xor), 256, Pixel32(0, 0x12, 0x34, 0x56), Pixel32(0, 0x12, 0x34, 0x56), 0,
     Pixel32(0, 0, 0, 0), Pixel32(0, 0, 0, 0)},
    {"mask fade 0 leaves the colour", M(BlitOp::MaskFade), 0, Grey32(9, 200), Grey32(0, 50), Grey32(0, 255),
     Grey32(9, 50), Grey32(9, 50)},
    {"mask fade 512 shows the source", M(BlitOp::MaskFade, 0, kComposite), 512, Grey32(0, 200), Grey32(0, 50),
     Grey32(0, 0), Grey32(0, 200), Grey32(0, 200)},
    {"mask fade 256 weighs by the mask", M(BlitOp::MaskFade), 256, Grey32(0, 255), Grey32(0, 0), Grey32(0, 128),
     Grey32(0, 128), Grey32(0, 128)},
    {"alpha add of two halves", M(BlitOp::Copy, 1), 0, Grey32(128, 1), Grey32(128, 2), 0, Grey32(1, 1), Grey32(1, 1)},
    {"alpha cut, opaque source", M(BlitOp::Copy, 2), 0, Grey32(0, 1), Grey32(77, 2), 0, Grey32(255, 1), Grey32(255, 1)},
    {"alpha cut, clear source", M(BlitOp::Copy, 2, kComposite), 0, Grey32(255, 1), Grey32(77, 2), 0, Grey32(77, 2),
     Grey32(77, 2)},
    {"blend onto a clear destination", M(BlitOp::BlendDstAlpha), 256, Grey32(0, 200), Grey32(255, 50), 0,
     Grey32(255, 50), Grey32(255, 50)},
    {"blend onto an opaque destination", M(BlitOp::BlendDstAlpha, 2), 256, Grey32(9, 200), Grey32(0, 50), 0,
     Grey32(0, 200), Grey32(0, 200)},
};

TEST(Row32Cases, EachFormGivesItsOwnResult) {
  for (const Row32Family& family : Row32Families()) {
    for (const Case& c : kCases) {
      // The expectations below do not stop the loop, so this trace is what ties a failure to its
      // family and entry.
      SCOPED_TRACE(family.name + ": " + c.what);
      const int width = 2;  // the vector routines take pairs
      PixelRows src(width, 1), dst(width, 1), mask(width, 1);
      for (int x = 0; x < width; ++x) {
        src.Set(x, 0, c.s);
        dst.Set(x, 0, c.d);
        mask.Set(x, 0, c.m);
      }
      BltParams p;
      p.mode = c.mode;
      p.level = static_cast<int16_t>(c.level);
      p.masks = c.masks;
      RunRows(RowOpAt(family.table, c.mode), dst, src, &mask, width, 1, p);
      // A new family needs no new numbers here as long as its form is set correctly.
      const uint32_t expected = family.form == Form::Plain ? c.plain : c.vector;
      EXPECT_EQ(dst.Get(0, 0), expected);
      EXPECT_EQ(dst.Get(1, 0), expected);
      // The low byte of the mode holds the operation and the policy, which is the slot the oracle
      // expects; the transparency bits reach it through the full mode.
      EXPECT_EQ(OraclePixel(family.form, c.mode & 0xFF, c.mode, c.s, c.d, c.m, c.masks, c.level), expected);
    }
  }
}

}  // namespace
