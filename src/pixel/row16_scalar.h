// The plain row loop of the 16-bit operations: one pixel at a time through the blend tables, one
// loop per transparency, chosen once per call.
#pragma once
#include <cstdint>
#include <cstring>

#include "pixel/row16_formulas.h"
#include "pixel/row_ops.h"

// Applies one operation to a rectangle, pixel by pixel. Run reads the parameter record once, turns
// its mode into a skip rule and enters the Loop instance compiled for that rule, so the inner loop
// never tests the mode. Loop combines source, destination and, where needed, mask through
// Row16PlainPixel and writes the result over the destination. Pixels are copied with memcpy, so
// rows need no alignment.
inline uint16_t LoadPixel16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline void StorePixel16(uint8_t* p, uint32_t v) {
  const uint16_t w = static_cast<uint16_t>(v);
  std::memcpy(p, &w, 2);
}

// Operations that read the mask rows.
template <BlitOp Op>
inline constexpr bool kRow16ReadsMask = Op == BlitOp::MaskFade || Op == BlitOp::MaskCut;

struct Row16Plain {
  template <BlitOp Op, uint32_t Policy>
  static void Run(void* dst, const void* src, const void* mask, int width, const BltParams* params, int dstPitch,
                  int srcPitch, int maskPitch, int height) {
    // The level is clamped and the table block chosen here, once for the whole call.
    const Row16PlainCall c = MakeRow16PlainCall<Op>(*params);
    Args a{static_cast<uint8_t*>(dst),
           static_cast<const uint8_t*>(src),
           static_cast<const uint8_t*>(mask),
           width,
           height,
           dstPitch,
           srcPitch,
           maskPitch};
    switch (Row16SkipOf<Op>(params->mode)) {
      case Row16Skip::None: return Loop<Op, Policy, Row16Skip::None>(a, c);
      case Row16Skip::Flagged: return Loop<Op, Policy, Row16Skip::Flagged>(a, c);
      case Row16Skip::Keyed: return Loop<Op, Policy, Row16Skip::Keyed>(a, c);
      case Row16Skip::FlaggedOrKeyed: return Loop<Op, Policy, Row16Skip::FlaggedOrKeyed>(a, c);
      case Row16Skip::KeyedClear: return Loop<Op, Policy, Row16Skip::KeyedClear>(a, c);
    }
  }

 private:
  struct Args {
    uint8_t* dst;
    const uint8_t* src;
    const uint8_t* mask;
    int width, height, dstPitch, srcPitch, maskPitch;
  };

  // The arguments come by value because the loop advances their pointers row by row.
  template <BlitOp Op, uint32_t Policy, Row16Skip K>
  static void Loop(Args a, const Row16PlainCall& c) {
    for (int y = 0; y < a.height; ++y) {
      for (int x = 0; x < a.width; ++x) {
        const uint32_t s = LoadPixel16(a.src + 2 * x);
        // A skipped pixel keeps its destination colour and its flag bit, whatever the policy.
        if (Row16Skips<K>(s, c.key)) continue;
        uint8_t* const d = a.dst + 2 * x;
        uint32_t m = 0;
        // Other operations never touch the mask pointer, so it may be null for them.
        if constexpr (kRow16ReadsMask<Op>) m = LoadPixel16(a.mask + 2 * x);
        StorePixel16(d, Row16PlainPixel<Op, Policy>(s, LoadPixel16(d), m, c));
      }
      // Pitches are in bytes, unlike the width, which is in pixels.
      a.dst += a.dstPitch;
      a.src += a.srcPitch;
      if constexpr (kRow16ReadsMask<Op>) a.mask += a.maskPitch;
    }
  }
};
