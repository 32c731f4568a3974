// The scalar row loop of the 32-bit operations, for either form of their formulas.
#pragma once
#include <cstdint>
#include <cstring>

#include "pixel/row32_formulas.h"
#include "pixel/row_ops.h"

// Reference loop for one blit, a pixel at a time: Run clamps the level, ByMode turns the runtime
// mode into template arguments, and Loop passes each source, destination and mask pixel through
// Row32Pixel. Pixels move by memcpy, so rows may start at any byte offset.
inline uint32_t LoadPixel32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void StorePixel32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

template <Row32Form F>
struct Row32Scalar {
  template <BlitOp Op, uint32_t Policy>
  static void Run(void* dst, const void* src, const void* mask, int width, const BltParams* params, int dstPitch,
                  int srcPitch, int maskPitch, int height) {
    const uint32_t mode = params->mode;
    // Clamped for Op, before any switch to Bright: a Blend level of 300 stays 300, an Add level of
    // 300 becomes 256, and a negative one becomes 0 before the unsigned cast.
    const uint32_t level = static_cast<uint32_t>(ClampRow32Level<Op>(params->level));
    Args a{static_cast<uint8_t*>(dst),
           static_cast<const uint8_t*>(src),
           static_cast<const uint8_t*>(mask),
           width,
           height,
           dstPitch,
           srcPitch,
           maskPitch,
           params->masks,
           level};
    WalkRowsAscending(a, Op == BlitOp::MaskFade);
    // At level 300, k is 44: without source alpha a channel of 100 becomes 125 in the plain form,
    // 126 in the vector form.
    if constexpr (Op == BlitOp::Blend) {
      // Above 256 a blend brightens toward white exactly as Bright does.
      if (level > 256) return ByMode<BlitOp::Bright, Policy>(mode, a);
    }
    ByMode<Op, Policy>(mode, a);
  }

 private:
  struct Args {
    uint8_t* dst;
    const uint8_t* src;
    const uint8_t* mask;
    int width, height, dstPitch, srcPitch, maskPitch;
    uint32_t masks, level;
  };

  template <BlitOp Op, uint32_t Policy>
  static void ByMode(uint32_t mode, const Args& a) {
    // The vector form is keyed in every mode, so a.masks always applies there.
    const bool composite = Row32Composite<F>(mode), keyed = Row32Keyed<F>(mode);
    if (composite) {
      keyed ? Loop<Op, Policy, true, true>(a) : Loop<Op, Policy, true, false>(a);
    } else {
      keyed ? Loop<Op, Policy, false, true>(a) : Loop<Op, Policy, false, false>(a);
    }
  }

  template <BlitOp Op, uint32_t Policy, bool Composite, bool Keyed>
  static void Loop(Args a) {
    for (int y = 0; y < a.height; ++y) {
      for (int x = 0; x < a.width; ++x) {
        uint32_t m = 0;
        if constexpr (Op == BlitOp::MaskFade) m = LoadPixel32(a.mask + 4 * x);
        uint8_t* d = a.dst + 4 * x;
        // The old destination pixel is read before the store, as both colour and T may depend on
        // it.
        StorePixel32(d, Row32Pixel<F, Op, Policy, Composite, Keyed>(LoadPixel32(a.src + 4 * x), LoadPixel32(d), m,
                                                                    a.masks, a.level));
      }
      a.dst += a.dstPitch;
      a.src += a.srcPitch;
      if constexpr (Op == BlitOp::MaskFade) a.mask += a.maskPitch;
    }
  }
};
