// The vector form of the 32-bit row operations, written once over a vector traits type T (SSE2 or
// AVX2 registers). Each pixel is widened to four 16-bit words B, G, R, T; weights are multiplied
// word by word, shifted right by 8 and packed back with saturation, as in the original 64-bit form.
// Every sum stays below 65536, so plain word adds equal the saturating adds of that form.
// Included by one source file per instruction set; everything here has internal linkage so that
// code built for one instruction set is never linked into another.
#pragma once
#include <cstdint>

#include "pixel/row32_formulas.h"
#include "pixel/row_ops.h"

namespace {

template <class T>
struct Row32Vector {
  using V = typename T::V;

  template <BlitOp Op, uint32_t Policy>
  static void Run(void* dst, const void* src, const void* mask, int width, const BltParams* params, int dstPitch,
                  int srcPitch, int maskPitch, int height) {
    const uint32_t mode = params->mode;
    const int level = ClampRow32Level<Op>(params->level);
    Args a{static_cast<uint8_t*>(dst), static_cast<const uint8_t*>(src), static_cast<const uint8_t*>(mask),
           width, height, dstPitch, srcPitch, maskPitch};
    Consts c(params->masks, level);
    if constexpr (Op == BlitOp::Blend) {
      if (level > 256) return ByMode<BlitOp::Bright, Policy>(mode, a, c);
    }
    ByMode<Op, Policy>(mode, a, c);
  }

 private:
  struct Args {
    uint8_t* dst;
    const uint8_t* src;
    const uint8_t* mask;
    int width, height, dstPitch, srcPitch, maskPitch;
  };

  struct Consts {
    V colourMask, tMask, zero, w255, w256, level, brightMul, brightAdd;
    Consts(uint32_t masks, int l)
        : colourMask(T::Set32(masks | 0xFF000000u)),
          tMask(T::Set32(0xFF000000u)),
          zero(T::Set32(0)),
          w255(T::Set16(255)),
          w256(T::Set16(256)),
          level(T::Set16(l)),
          brightMul(T::Set16(l <= 256 ? l : 512 - l)),
          brightAdd(T::Set16(l <= 256 ? 0 : 255 * (l - 256))) {}
  };

  template <BlitOp Op, uint32_t Policy>
  static void ByMode(uint32_t mode, const Args& a, const Consts& c) {
    if (Row32Composite<Row32Form::Vector>(mode)) {
      Loop<Op, Policy, true>(a, c);
    } else {
      Loop<Op, Policy, false>(a, c);
    }
  }

  template <BlitOp Op, uint32_t Policy, bool Composite>
  static void Loop(Args a, const Consts& c) {
    constexpr int kStep = T::kPixels;
    constexpr bool kMask = Op == BlitOp::MaskFade;
    for (int y = 0; y < a.height; ++y) {
      int x = 0;
      for (; x + kStep <= a.width; x += kStep) {
        uint8_t* d = a.dst + 4 * x;
        V m = kMask ? T::Load(a.mask + 4 * x) : c.zero;
        T::Store(d, Pixels<Op, Policy, Composite>(T::Load(a.src + 4 * x), T::Load(d), m, c));
      }
      if (int n = a.width - x; n > 0) {
        uint8_t* d = a.dst + 4 * x;
        V m = kMask ? T::LoadPart(a.mask + 4 * x, n) : c.zero;
        T::StorePart(d, Pixels<Op, Policy, Composite>(T::LoadPart(a.src + 4 * x, n), T::LoadPart(d, n), m, c), n);
      }
      a.dst += a.dstPitch;
      a.src += a.srcPitch;
      if constexpr (kMask) a.mask += a.maskPitch;
    }
  }

  template <BlitOp Op, uint32_t Policy, bool Composite>
  static V Pixels(V s, V d, V m, const Consts& c) {
    const V sk = T::And(s, c.colourMask);  // colour bytes masked, T byte kept
    V colour;
    if constexpr (Op == BlitOp::Copy && !Composite) {
      if constexpr (Policy == kPolicySource) return sk;
      colour = sk;
    } else {
      V lo = Colour<Op, Composite>(T::Lo(sk, c.zero), T::Lo(d, c.zero), T::Lo(m, c.zero), c);
      V hi = Colour<Op, Composite>(T::Hi(sk, c.zero), T::Hi(d, c.zero), T::Hi(m, c.zero), c);
      colour = T::Pack(lo, hi);
    }
    V t;
    if constexpr (Op == BlitOp::BlendDstAlpha || Policy == kPolicyAlphaKeep) {
      t = d;
    } else if constexpr (Policy == kPolicySource) {
      t = s;
    } else if constexpr (Policy == kPolicyAlphaAdd) {
      t = T::Not(T::AddSat8(T::Not(s), T::Not(d)));  // opacities add, saturating
    } else {
      t = T::Not(T::SubSat8(s, d));  // opacity of the destination less the source's
    }
    return T::Or(T::AndNot(c.tMask, colour), T::And(c.tMask, t));
  }

  // W(n) = n + 1 for n > 0, else 0.
  static V W(V n, const Consts& c) { return T::Sub16(n, T::CmpGt16(n, c.zero)); }
  // (s * w + d * (256 - w)) >> 8 for a weight w of 0..256.
  static V Mix(V s, V d, V w, const Consts& c) {
    return T::Shr8(T::Add16(T::Mul16(s, w), T::Mul16(d, T::Sub16(c.w256, w))));
  }

  // Colour words of two pixels (s: masked source, d: destination, m: mask pixel), T words don't care.
  template <BlitOp Op, bool Composite>
  static V Colour(V s, V d, V m, const Consts& c) {
    const V sT = T::Bcast3(s);
    if constexpr (Op == BlitOp::Copy) {
      return Mix(s, d, T::Sub16(c.w256, W(sT, c)), c);
    } else if constexpr (Op == BlitOp::Bright) {
      V b = T::Shr8(T::Add16(T::Mul16(s, c.brightMul), c.brightAdd));
      return Composite ? Mix(b, d, T::Sub16(c.w256, W(sT, c)), c) : b;
    } else if constexpr (Op == BlitOp::Blend) {
      if constexpr (Composite) return Mix(s, d, W(LevelTimesOpacity(sT, c), c), c);
      return Mix(s, d, c.level, c);
    } else if constexpr (Op == BlitOp::Add || Op == BlitOp::Xor || Op == BlitOp::Sub) {
      V taken = Composite ? T::Mul16(s, W(LevelTimesOpacity(sT, c), c)) : T::Mul16(s, c.level);
      if constexpr (Op == BlitOp::Sub) return T::Shr8(T::SubSat16(T::Shl8(d), taken));
      if constexpr (Op == BlitOp::Xor) return T::Xor(d, T::Shr8(taken));
      return T::Add16(d, T::Shr8(taken));  // packing saturates at 255
    } else if constexpr (Op == BlitOp::BlendDstAlpha) {
      const V dT = T::Bcast3(d);
      V u = Composite ? T::Shr8(T::Mul16(LevelTimesOpacity(sT, c), T::Sub16(c.w256, W(dT, c))))
                      : T::Shr8(T::Mul16(c.level, T::Sub16(c.w255, dT)));
      return Mix(s, d, W(u, c), c);
    } else {
      static_assert(Op == BlitOp::MaskFade);
      V k = T::Min16(T::SubSat16(T::Add16(T::Bcast0(m), c.level), c.w256), c.w255);
      V u = Composite ? T::Shr8(T::Mul16(k, W(T::Sub16(c.w255, sT), c))) : k;
      return Mix(s, d, W(u, c), c);
    }
  }
  // (L * aS) >> 8 with aS = 255 - sT.
  static V LevelTimesOpacity(V sT, const Consts& c) { return T::Shr8(T::Mul16(c.level, T::Sub16(c.w255, sT))); }
};

}  // namespace
