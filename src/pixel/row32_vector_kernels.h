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
      if (level > 256) return ByMode<BlitOp::Bright, Policy>(mode, a, c, level);
    }
    ByMode<Op, Policy>(mode, a, c, level);
  }

 private:
  struct Args {
    uint8_t* dst;
    const uint8_t* src;
    const uint8_t* mask;
    int width, height, dstPitch, srcPitch, maskPitch;
  };

  static constexpr uint64_t WordsOf(int colour, int t) {
    const uint64_t c = static_cast<uint16_t>(colour);
    return c | c << 16 | c << 32 | static_cast<uint64_t>(static_cast<uint16_t>(t)) << 48;
  }
  struct Consts {
    V colourMask, tMask, zero, w255, w256, level, levelT256, levelT0, brightMul, brightAdd;
    Consts(uint32_t masks, int l)
        : colourMask(T::Set32(masks | 0xFF000000u)),
          tMask(T::Set32(0xFF000000u)),
          zero(T::Set32(0)),
          w255(T::Set16(255)),
          w256(T::Set16(256)),
          level(T::Set16(l)),
          levelT256(T::Set64(WordsOf(l, 256))),
          levelT0(T::Set64(WordsOf(l, 0))),
          brightMul(T::Set16(l <= 256 ? l : 512 - l)),
          brightAdd(T::Set16(l <= 256 ? 0 : 255 * (l - 256))) {}
  };

  template <BlitOp Op, uint32_t Policy>
  static void ByMode(uint32_t mode, const Args& a, const Consts& c, int level) {
    constexpr bool kByteWise = Op == BlitOp::Add || Op == BlitOp::Sub || Op == BlitOp::Xor;
    if (Row32Composite<Row32Form::Vector>(mode)) {
      Loop<Op, Policy, true, false>(a, c);
    } else if (kByteWise && level == 256) {
      Loop<Op, Policy, false, true>(a, c);
    } else {
      Loop<Op, Policy, false, false>(a, c);
    }
  }

  // FullLevel: an opaque Add, Sub or Xor at level 256, which is the byte-wise saturating operation.
  template <BlitOp Op, uint32_t Policy, bool Composite, bool FullLevel>
  static void Loop(Args a, const Consts& c) {
    constexpr int kStep = T::kPixels;
    for (int y = 0; y < a.height; ++y) {
      int x = 0;
      for (; x + kStep <= a.width; x += kStep) Block<Op, Policy, Composite, FullLevel>(a, x, kStep, c);
      if (x < a.width) Block<Op, Policy, Composite, FullLevel>(a, x, a.width - x, c);
      a.dst += a.dstPitch;
      a.src += a.srcPitch;
      if constexpr (Op == BlitOp::MaskFade) a.mask += a.maskPitch;
    }
  }

  // n pixels from column x: a whole vector (n == kPixels) or the row's remainder.
  template <BlitOp Op, uint32_t Policy, bool Composite, bool FullLevel>
  static void Block(const Args& a, int x, int n, const Consts& c) {
    const bool whole = n == T::kPixels;
    auto load = [&](const uint8_t* p) { return whole ? T::Load(p) : T::LoadPart(p, n); };
    uint8_t* const dp = a.dst + 4 * x;
    const V s = load(a.src + 4 * x);
    constexpr bool kKeepsDestT = Op == BlitOp::BlendDstAlpha || Policy != kPolicySource;
    if constexpr (Composite) {
      // Every source pixel clear: each formula gives the destination's colour, and every policy but
      // the source's own gives its T (sT = 255 adds nothing and cuts nothing).
      const V sT = T::And(s, c.tMask);
      if (T::AllEqual(sT, c.tMask)) {
        if constexpr (!kKeepsDestT) Store(dp, T::Or(load(dp), c.tMask), whole, n);
        return;
      }
      // Every source pixel opaque: Copy copies it; T is 0 (policies 0, 1), 255 (2) or dT (3).
      if (Op == BlitOp::Copy && T::AllEqual(sT, c.zero)) {
        const V sk = T::And(s, c.colourMask);
        if constexpr (Policy == kPolicyAlphaKeep) {
          Store(dp, T::Or(T::AndNot(c.tMask, sk), T::And(c.tMask, load(dp))), whole, n);
        } else if constexpr (Policy == kPolicyAlphaCut) {
          Store(dp, T::Or(sk, c.tMask), whole, n);
        } else {
          Store(dp, sk, whole, n);
        }
        return;
      }
    }
    const V m = Op == BlitOp::MaskFade ? load(a.mask + 4 * x) : c.zero;
    Store(dp, Pixels<Op, Policy, Composite, FullLevel>(s, load(dp), m, c), whole, n);
  }

  static void Store(uint8_t* p, V v, bool whole, int n) { whole ? T::Store(p, v) : T::StorePart(p, v, n); }

  template <BlitOp Op, uint32_t Policy, bool Composite, bool FullLevel>
  static V Pixels(V s, V d, V m, const Consts& c) {
    const V sk = T::And(s, c.colourMask);  // colour bytes masked, T byte kept
    V colour;
    if constexpr (FullLevel) {
      colour = Op == BlitOp::Add ? T::AddSat8(d, sk) : Op == BlitOp::Sub ? T::SubSat8(d, sk) : T::Xor(d, sk);
    } else if constexpr (Op == BlitOp::Copy && !Composite) {
      if constexpr (Policy == kPolicySource) return sk;
      colour = sk;
    } else {
      V lo = Colour<Op, Policy, Composite>(T::Lo(sk, c.zero), T::Lo(d, c.zero), T::Lo(m, c.zero), c);
      V hi = Colour<Op, Policy, Composite>(T::Hi(sk, c.zero), T::Hi(d, c.zero), T::Hi(m, c.zero), c);
      colour = T::Pack(lo, hi);
    }
    if constexpr (Op == BlitOp::Blend && !Composite && (Policy == kPolicySource || Policy == kPolicyAlphaKeep)) {
      return colour;  // the level words carried T through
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
  // (s * w + d * (256 - w)) >> 8 for a weight w of 0..256, as ((s - d) * w + 256 * d) >> 8: the sum
  // lies in 0..65280, so word arithmetic that wraps modulo 65536 gives it exactly.
  static V Mix(V s, V d, V w) { return T::Shr8(T::Add16(T::Mul16(T::Sub16(s, d), w), T::Shl8(d))); }
  // The same with the weight of the destination given: (s * (256 - w) + d * w) >> 8.
  static V Over(V s, V d, V w) { return Mix(d, s, w); }

  // Colour words of two pixels (s: masked source, d: destination, m: mask pixel), T words don't care.
  template <BlitOp Op, uint32_t Policy, bool Composite>
  static V Colour(V s, V d, V m, const Consts& c) {
    const V sT = T::Bcast3(s);
    if constexpr (Op == BlitOp::Copy) {
      return Over(s, d, W(sT, c));
    } else if constexpr (Op == BlitOp::Bright) {
      V b = T::Shr8(T::Add16(T::Mul16(s, c.brightMul), c.brightAdd));
      return Composite ? Over(b, d, W(sT, c)) : b;
    } else if constexpr (Op == BlitOp::Blend) {
      if constexpr (Composite) return Mix(s, d, W(LevelTimesOpacity(sT, c), c));
      // The T word's weight makes the word the policy's T byte: 256 gives sT, 0 gives dT.
      return Mix(s, d, Policy == kPolicySource ? c.levelT256 : c.levelT0);
    } else if constexpr (Op == BlitOp::Add || Op == BlitOp::Xor || Op == BlitOp::Sub) {
      V taken = Composite ? T::Mul16(s, W(LevelTimesOpacity(sT, c), c)) : T::Mul16(s, c.level);
      if constexpr (Op == BlitOp::Sub) return T::Shr8(T::SubSat16(T::Shl8(d), taken));
      if constexpr (Op == BlitOp::Xor) return T::Xor(d, T::Shr8(taken));
      return T::Add16(d, T::Shr8(taken));  // packing saturates at 255
    } else if constexpr (Op == BlitOp::BlendDstAlpha) {
      const V dT = T::Bcast3(d);
      V u = Composite ? T::Shr8(T::Mul16(LevelTimesOpacity(sT, c), T::Sub16(c.w256, W(dT, c))))
                      : T::Shr8(T::Mul16(c.level, T::Sub16(c.w255, dT)));
      return Mix(s, d, W(u, c));
    } else {
      static_assert(Op == BlitOp::MaskFade);
      V k = T::Min16(T::SubSat16(T::Add16(T::Bcast0(m), c.level), c.w256), c.w255);
      V u = Composite ? T::Shr8(T::Mul16(k, W(T::Sub16(c.w255, sT), c))) : k;
      return Mix(s, d, W(u, c));
    }
  }
  // (L * aS) >> 8 with aS = 255 - sT.
  static V LevelTimesOpacity(V sT, const Consts& c) { return T::Shr8(T::Mul16(c.level, T::Sub16(c.w255, sT))); }
};

}  // namespace
