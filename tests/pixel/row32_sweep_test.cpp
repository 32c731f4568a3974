// Every slot and transparency mode over the boundary values of the channels, transparency bytes,
// mask values and levels, against the formulas of each family's form.
#include <gtest/gtest.h>

#include <vector>

#include "row32_forms.h"
#include "row32_test_rows.h"

namespace {

const uint32_t kValues[] = {0, 1, 127, 128, 254, 255};
const int kLevels[] = {0, 1, 127, 128, 129, 255, 256, 257, 383, 384, 385, 511, 512};
const uint32_t kModes[] = {0, kBltSourceAlpha, kBltColorKey, kBltSourceAlpha | kBltColorKey};

struct Inputs {
  std::vector<uint32_t> s, d, m;
};

// Every combination of s, d, sT and dT (and, for the mask operation, the mask value).
Inputs Combinations(bool with_mask) {
  Inputs in;
  for (uint32_t mb : kValues) {
    for (uint32_t s : kValues)
      for (uint32_t d : kValues)
        for (uint32_t sT : kValues)
          for (uint32_t dT : kValues) {
            in.s.push_back(Pixel32(sT, s, 255 - s, s));
            in.d.push_back(Pixel32(dT, 255 - d, d, d));
            in.m.push_back(Pixel32(0, 0, 0, mb));
          }
    if (!with_mask) break;
  }
  return in;
}

TEST(Row32Sweep, EverySlotAndModeMatchesItsForm) {
  const Inputs plain_in = Combinations(false), mask_in = Combinations(true);
  for (const Row32Family& family : Row32Families()) {
    for (uint32_t slot = 0; slot < 64; ++slot) {
      if (!Row32SlotExists(slot)) continue;
      const Inputs& in = (slot & 15) == 5 ? mask_in : plain_in;
      const int width = static_cast<int>(in.s.size());
      for (uint32_t tmode : kModes) {
        // What the blit hands the routine: masks all ones unless the mode asks for them.
        const uint32_t masks = (tmode & kBltColorKey) ? 0xFF0FF07Fu : 0xFFFFFFFFu;
        for (int level : kLevels) {
          if (level > MaxLevel(slot)) continue;
          PixelRows src(width, 1), dst(width, 1), mask(width, 1);
          for (int x = 0; x < width; ++x) {
            src.Set(x, 0, in.s[x]);
            dst.Set(x, 0, in.d[x]);
            mask.Set(x, 0, in.m[x]);
          }
          BltParams p;
          p.mode = slot | tmode;
          p.level = static_cast<int16_t>(level);
          p.masks = masks;
          RunRows(family.table[slot], dst, src, &mask, width, 1, p);
          int failures = 0;
          for (int x = 0; x < width && failures < 3; ++x) {
            uint32_t want = OraclePixel(family.form, slot, p.mode, in.s[x], in.d[x], in.m[x], masks, level);
            if (dst.Get(x, 0) != want) {
              ++failures;
              ADD_FAILURE() << family.name << " slot " << slot << " mode " << std::hex << tmode << std::dec << " level "
                            << level << " s " << std::hex << in.s[x] << " d " << in.d[x] << " m " << in.m[x] << ": got "
                            << dst.Get(x, 0) << " want " << want;
            }
          }
        }
      }
    }
  }
}

}  // namespace
