// The vector form of the 32-bit row operations, written once over a vector traits type T (SSE2 or
// AVX2 registers). Each pixel is widened to four 16-bit words B, G, R, T; weights are multiplied
// word by word and the results packed back with saturation, as in the original 64-bit form.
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
    Args a{static_cast<uint8_t*>(dst),
           static_cast<const uint8_t*>(src),
           static_cast<const uint8_t*>(mask),
           width,
           height,
           dstPitch,
           srcPitch,
           maskPitch};
    WalkRowsAscending(a, Op == BlitOp::MaskFade);
    Consts c(params->masks, level);
    const bool masked = (params->masks | 0xFF000000u) != 0xFFFFFFFFu;
    if constexpr (Op == BlitOp::Blend) {
      if (level > 256) return ByMode<BlitOp::Bright, Policy>(mode, masked, a, c, level);
    }
    ByMode<Op, Policy>(mode, masked, a, c, level);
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
  // Weights of Mix and Over are held times 64 (see Mix); the constants ending in 32 hold their value in
  // the low word of each pixel and 0 in the high word, for per-pixel weights computed four bytes a pixel.
  struct Consts {
    V colourMask, tMask, zero, level, levelT256, levelT0, brightMul, brightAdd, w255x32, w256x32, levelx32, bytePairs,
        byteShift;
    Consts(uint32_t masks, int l)
        : colourMask(T::Set32(masks | 0xFF000000u)),
          tMask(T::Set32(0xFF000000u)),
          zero(T::Set32(0)),
          level(T::Set16(l)),
          levelT256(T::Set64(WordsOf(l << 6, 256 << 6))),
          levelT0(T::Set64(WordsOf(l << 6, 0))),
          brightMul(T::Set16(l <= 256 ? l : 512 - l)),
          brightAdd(T::Set16(l <= 256 ? 0 : 255 * (l - 256))),
          w255x32(T::Set32(255)),
          w256x32(T::Set32(256)),
          levelx32(T::Set32(static_cast<uint32_t>(l))),
          bytePairs(T::Set16((ByteWeight(l) & 0xFF) | (-ByteWeight(l) & 0xFF) << 8)),
          byteShift(T::Set64(l == 128 ? 7 : 8)) {}
  };
  // A level blend of bytes at L of 1..255 is a + floor(w * (b - a) / 2^k) with a signed byte weight w:
  // a = d, b = s, w = L below 128; a = s, b = d, w = 256 - L above; at 128 w = 64 and k = 7.
  static constexpr int ByteWeight(int l) { return l < 128 ? l : l > 128 ? 256 - l : 64; }

  // Opaque operations with a byte-wise form at some levels: Add, Sub and Xor at 256 are the byte-wise
  // saturating operations; Blend at 1..255 weighs byte pairs where the set has such a multiply.
  template <BlitOp Op>
  static constexpr bool kHasByteWise = Op == BlitOp::Add || Op == BlitOp::Sub || Op == BlitOp::Xor ||
                                       (Op == BlitOp::Blend && T::kBytePairs);
  template <BlitOp Op>
  static constexpr bool ByteWiseAt(int level) {
    if constexpr (Op == BlitOp::Blend) return kHasByteWise<Op> && level > 0 && level < 256;
    return kHasByteWise<Op> && level == 256;
  }

  static constexpr int kByteWise = 1, kByteWiseFromSource = 2;

  template <BlitOp Op, uint32_t Policy>
  static void ByMode(uint32_t mode, bool masked, const Args& a, const Consts& c, int level) {
    if (Row32Composite<Row32Form::Vector>(mode)) {
      masked ? Loop<Op, Policy, true, 0, true>(a, c) : Loop<Op, Policy, true, 0, false>(a, c);
    } else if (ByteWiseAt<Op>(level)) {
      if constexpr (kHasByteWise<Op>) {
        if (Op == BlitOp::Blend && level > 128) {
          masked ? Loop<Op, Policy, false, kByteWiseFromSource, true>(a, c)
                 : Loop<Op, Policy, false, kByteWiseFromSource, false>(a, c);
        } else {
          masked ? Loop<Op, Policy, false, kByteWise, true>(a, c) : Loop<Op, Policy, false, kByteWise, false>(a, c);
        }
      }
    } else {
      masked ? Loop<Op, Policy, false, 0, true>(a, c) : Loop<Op, Policy, false, 0, false>(a, c);
    }
  }

  // FullLevel: 0, or the operation's byte-wise form (see kHasByteWise); for Blend, kByteWiseFromSource
  // above level 128, where the source is the blend's base (see ByteWeight). Masked: the channel masks clear some colour
  // bit; otherwise ANDing with them changes nothing.
  template <BlitOp Op, uint32_t Policy, bool Composite, int FullLevel, bool Masked>
  static void Loop(Args a, const Consts& c) {
    constexpr int kStep = T::kPixels;
    for (int y = 0; y < a.height; ++y) {
      if (a.width < kStep) {
        Block<Op, Policy, Composite, FullLevel, Masked>(a, 0, a.width, c);
      } else {
        // Whole vectors on aligned destination addresses, and a whole vector at each end of the row
        // where it does not end on one: stores that straddle cache lines cost more than the extra
        // vector does. The end vectors overlap the aligned ones and are computed first, from the
        // pixels as they were, and stored last, so every pixel gets the value it gets alone (the
        // blit never hands over a source or mask that overlaps the destination).
        const int head = AlignedHead(a.dst, a.width);
        const int end = head + (a.width - head) / kStep * kStep;
        V first = c.zero, last = c.zero;
        if (head > 0) first = Whole<Op, Policy, Composite, FullLevel, Masked>(a, 0, c);
        if (end < a.width) last = Whole<Op, Policy, Composite, FullLevel, Masked>(a, a.width - kStep, c);
        int x = head;
        for (; x + 2 * kStep <= end; x += 2 * kStep) Pair<Op, Policy, Composite, FullLevel, Masked>(a, x, c);
        if (x < end) Block<Op, Policy, Composite, FullLevel, Masked>(a, x, kStep, c);
        if (head > 0) T::Store(a.dst, first);
        if (end < a.width) T::Store(a.dst + 4 * (a.width - kStep), last);
      }
      a.dst += a.dstPitch;
      a.src += a.srcPitch;
      if constexpr (Op == BlitOp::MaskFade) a.mask += a.maskPitch;
    }
  }

  // Pixels before the first destination address on a whole vector (none when the pixels are not
  // 4-byte aligned, so that no aligned address can be reached).
  static int AlignedHead(const uint8_t* dst, int width) {
    constexpr uintptr_t kBytes = 4 * T::kPixels;
    const auto address = reinterpret_cast<uintptr_t>(dst);
    if (width < T::kPixels || (address & 3) != 0) return 0;
    return static_cast<int>(((kBytes - (address & (kBytes - 1))) & (kBytes - 1)) / 4);
  }

  // The result of the whole vector from column x, not stored.
  template <BlitOp Op, uint32_t Policy, bool Composite, int FullLevel, bool Masked>
  static V Whole(const Args& a, int x, const Consts& c) {
    const uint8_t* const dp = a.dst + 4 * x;
    const V s = T::Load(a.src + 4 * x), d = T::Load(dp);
    if constexpr (Composite) {
      if (T::AllClear(s, c.tMask)) return kKeepsDestT<Op, Policy> ? d : T::Or(d, c.tMask);
      if (Op == BlitOp::Copy && T::AllOpaque(s, c.tMask)) return Opaque<Policy, Masked>(s, dp, c);
    }
    const V m = Op == BlitOp::MaskFade ? T::Load(a.mask + 4 * x) : c.zero;
    return Pixels<Op, Policy, Composite, FullLevel, Masked>(s, d, m, c);
  }

  // Whether a clear source leaves the destination's T byte as it is.
  template <BlitOp Op, uint32_t Policy>
  static constexpr bool kKeepsDestT = Op == BlitOp::BlendDstAlpha || Policy != kPolicySource;

  // Two whole vectors from column x. In composite modes a pair whose source pixels are all clear, or
  // (Copy) all opaque, takes the shortcut of Block's single vector, tested once for both.
  template <BlitOp Op, uint32_t Policy, bool Composite, int FullLevel, bool Masked>
  static void Pair(const Args& a, int x, const Consts& c) {
    constexpr int kNext = 4 * T::kPixels;
    uint8_t* const dp = a.dst + 4 * x;
    const uint8_t* const sp = a.src + 4 * x;
    const V s0 = T::Load(sp), s1 = T::Load(sp + kNext);
    if constexpr (Composite) {
      if constexpr (Op == BlitOp::Copy) {
        if (T::AllOpaque(T::Or(s0, s1), c.tMask)) {
          T::Store(dp, Opaque<Policy, Masked>(s0, dp, c));
          T::Store(dp + kNext, Opaque<Policy, Masked>(s1, dp + kNext, c));
          return;
        }
      }
      if (T::AllClear(T::And(s0, s1), c.tMask)) {
        if constexpr (!kKeepsDestT<Op, Policy>) {
          T::Store(dp, T::Or(T::Load(dp), c.tMask));
          T::Store(dp + kNext, T::Or(T::Load(dp + kNext), c.tMask));
        }
        return;
      }
    }
    V m0 = c.zero, m1 = c.zero;
    if constexpr (Op == BlitOp::MaskFade) {
      m0 = T::Load(a.mask + 4 * x);
      m1 = T::Load(a.mask + 4 * x + kNext);
    }
    const V d0 = T::Load(dp), d1 = T::Load(dp + kNext);
    T::Store(dp, Pixels<Op, Policy, Composite, FullLevel, Masked>(s0, d0, m0, c));
    T::Store(dp + kNext, Pixels<Op, Policy, Composite, FullLevel, Masked>(s1, d1, m1, c));
  }

  // n pixels from column x: a whole vector (n == kPixels) or the row's remainder.
  template <BlitOp Op, uint32_t Policy, bool Composite, int FullLevel, bool Masked>
  static void Block(const Args& a, int x, int n, const Consts& c) {
    const bool whole = n == T::kPixels;
    auto load = [&](const uint8_t* p) { return whole ? T::Load(p) : T::LoadPart(p, n); };
    uint8_t* const dp = a.dst + 4 * x;
    const V s = load(a.src + 4 * x);
    if constexpr (Composite) {
      // Every source pixel clear: each formula gives the destination's colour, and every policy but
      // the source's own gives its T (sT = 255 adds nothing and cuts nothing).
      if (T::AllClear(s, c.tMask)) {
        if constexpr (!kKeepsDestT<Op, Policy>) Store(dp, T::Or(load(dp), c.tMask), whole, n);
        return;
      }
      if (Op == BlitOp::Copy && T::AllOpaque(s, c.tMask)) {
        Store(dp, Opaque<Policy, Masked>(s, dp, c, n), whole, n);
        return;
      }
    }
    const V m = Op == BlitOp::MaskFade ? load(a.mask + 4 * x) : c.zero;
    Store(dp, Pixels<Op, Policy, Composite, FullLevel, Masked>(s, load(dp), m, c), whole, n);
  }

  static void Store(uint8_t* p, V v, bool whole, int n) { whole ? T::Store(p, v) : T::StorePart(p, v, n); }

  // A composite Copy of opaque source pixels copies them; T is 0 (policies 0, 1), 255 (2) or dT (3).
  // n: how many pixels at dp may be read, when the policy needs the destination.
  template <uint32_t Policy, bool Masked>
  static V Opaque(V s, const uint8_t* dp, const Consts& c, int n = T::kPixels) {
    const V sk = Masked ? T::And(s, c.colourMask) : s;
    if constexpr (Policy == kPolicyAlphaKeep) {
      const V d = n == T::kPixels ? T::Load(dp) : T::LoadPart(dp, n);
      return T::Or(T::AndNot(c.tMask, sk), T::And(c.tMask, d));
    } else if constexpr (Policy == kPolicyAlphaCut) {
      return T::Or(sk, c.tMask);
    } else {
      return sk;
    }
  }

  template <BlitOp Op, uint32_t Policy, bool Composite, int FullLevel, bool Masked>
  static V Pixels(V s, V d, V m, const Consts& c) {
    const V sk = Masked ? T::And(s, c.colourMask) : s;  // colour bytes masked, T byte kept
    V colour;
    if constexpr (FullLevel) {
      if constexpr (Op == BlitOp::Blend) {
        // T byte don't care
        colour = FullLevel == kByteWiseFromSource ? T::BlendBytes(d, sk, c.bytePairs, c.byteShift)
                                                  : T::BlendBytes(sk, d, c.bytePairs, c.byteShift);
      } else {
        colour = Op == BlitOp::Add ? T::AddSat8(d, sk) : Op == BlitOp::Sub ? T::SubSat8(d, sk) : T::Xor(d, sk);
      }
    } else if constexpr (Op == BlitOp::Copy && !Composite) {
      if constexpr (Policy == kPolicySource) return sk;
      colour = sk;
    } else {
      V wLo = c.zero, wHi = c.zero;
      if constexpr (kPerPixelWeight<Op, Composite>) T::Spread(Weights<Op, Composite>(s, d, m, c), wLo, wHi);
      V lo = Colour<Op, Policy, Composite>(T::Lo(sk, c.zero), T::Lo(d, c.zero), wLo, c);
      V hi = Colour<Op, Policy, Composite>(T::Hi(sk, c.zero), T::Hi(d, c.zero), wHi, c);
      colour = T::Pack(lo, hi);
    }
    // The T words of the weights made the word the policy's T byte: Over with weight 0 gives sT, a
    // level blend with 256 gives sT and with 0 gives dT.
    if constexpr (Op == BlitOp::Copy && Composite && Policy == kPolicySource) return colour;
    if constexpr (Op == BlitOp::Blend && !Composite && !FullLevel &&
                  (Policy == kPolicySource || Policy == kPolicyAlphaKeep)) {
      return colour;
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
    return T::MergeT(colour, t, c.tMask);
  }

  // Operations whose weight varies from pixel to pixel.
  template <BlitOp Op, bool Composite>
  static constexpr bool kPerPixelWeight = Composite || Op == BlitOp::BlendDstAlpha || Op == BlitOp::MaskFade;

  // W(n) = n + 1 for n > 0, else 0; also on four-byte lanes whose high word is 0, which it keeps 0.
  static V W(V n, const Consts& c) { return T::Sub16(n, T::CmpGt16(n, c.zero)); }
  static V W64(V n, const Consts& c) { return T::template Sll16<6>(W(n, c)); }
  // (s * w + d * (256 - w)) >> 8 for a weight w of 0..256 given as w * 64: it equals
  // d + floor((s - d) * w / 256), and the signed high half of (4 * (s - d)) * (64 * w) is that floor,
  // with both factors inside 16 bits.
  static V Mix(V s, V d, V w64) { return T::Add16(d, T::MulHi16(T::template Sll16<2>(T::Sub16(s, d)), w64)); }
  // The same with the weight of the destination given: (s * (256 - w) + d * w) >> 8.
  static V Over(V s, V d, V w64) { return Mix(d, s, w64); }

  // The weight of each of the vector's pixels, in the low word of its four bytes (high word 0): W(sT)
  // times 64 for Copy and Bright, W(u) for Add, Sub and Xor, W(u) times 64 for the mixing operations.
  template <BlitOp Op, bool Composite>
  static V Weights(V s, V d, V m, const Consts& c) {
    const V sT = T::template Srl32<24>(s);
    if constexpr (Op == BlitOp::Copy || Op == BlitOp::Bright) {
      return W64(sT, c);
    } else if constexpr (Op == BlitOp::BlendDstAlpha) {
      const V dT = T::template Srl32<24>(d);
      if constexpr (!Composite) return W64(T::template Srl16<8>(T::Mul16(c.levelx32, T::Sub16(c.w255x32, dT))), c);
      return W64(T::template Srl16<8>(T::Mul16(LevelTimesOpacity(sT, c), T::Sub16(c.w256x32, W(dT, c)))), c);
    } else if constexpr (Op == BlitOp::MaskFade) {
      const V mb = T::And(m, c.w255x32);
      const V k = T::Min16(T::SubSat16(T::Add16(mb, c.levelx32), c.w256x32), c.w255x32);
      if constexpr (!Composite) return W64(k, c);
      return W64(T::template Srl16<8>(T::Mul16(k, W(T::Sub16(c.w255x32, sT), c))), c);
    } else {
      static_assert(Composite);
      const V u = LevelTimesOpacity(sT, c);
      return Op == BlitOp::Blend ? W64(u, c) : W(u, c);
    }
  }
  // (L * aS) >> 8 with aS = 255 - sT, on four-byte lanes.
  static V LevelTimesOpacity(V sT, const Consts& c) {
    return T::template Srl16<8>(T::Mul16(c.levelx32, T::Sub16(c.w255x32, sT)));
  }

  // Colour words of two pixels (s: masked source, d: destination, w: their weight words when the
  // weight varies by pixel); T words don't care unless Pixels returns them as they are.
  template <BlitOp Op, uint32_t Policy, bool Composite>
  static V Colour(V s, V d, V w, const Consts& c) {
    if constexpr (Op == BlitOp::Copy) {
      return Over(s, d, w);
    } else if constexpr (Op == BlitOp::Bright) {
      V b = T::template Srl16<8>(T::Add16(T::Mul16(s, c.brightMul), c.brightAdd));
      return Composite ? Over(b, d, w) : b;
    } else if constexpr (Op == BlitOp::Blend) {
      if constexpr (Composite) return Mix(s, d, w);
      // The T word's weight makes the word the policy's T byte: 256 gives sT, 0 gives dT.
      return Mix(s, d, Policy == kPolicySource ? c.levelT256 : c.levelT0);
    } else if constexpr (Op == BlitOp::Add || Op == BlitOp::Xor || Op == BlitOp::Sub) {
      V taken = T::Mul16(s, Composite ? w : c.level);
      if constexpr (Op == BlitOp::Sub) return T::template Srl16<8>(T::SubSat16(T::template Sll16<8>(d), taken));
      if constexpr (Op == BlitOp::Xor) return T::Xor(d, T::template Srl16<8>(taken));
      return T::Add16(d, T::template Srl16<8>(taken));  // packing saturates at 255
    } else {
      static_assert(Op == BlitOp::BlendDstAlpha || Op == BlitOp::MaskFade);
      return Mix(s, d, w);
    }
  }
};

}  // namespace
