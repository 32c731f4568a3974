// The vector form of the 16-bit row operations, written once over a vector traits type T (SSE2 or
// AVX2 registers, one pixel per 16-bit word). Colours are computed per channel in the words, the
// flag by the policy, and skipped pixels are merged back through a word mask, so no pixel branches.
// Every formula gives exactly the bytes of the plain form's table lookups. The last pixels of a row
// go through the same arithmetic on a copy padded to a whole vector.
// Included by one source file per instruction set; everything here has internal linkage so that
// code built for one instruction set is never linked into another, and no lambdas (GCC builds them
// without the instruction set of the code around them).
#pragma once
#include <cstdint>
#include <cstring>

#include "pixel/row16_formulas.h"
#include "pixel/row_ops.h"

namespace {

// Bright above level 32, run as a blend toward white (not a table slot).
inline constexpr BlitOp kRow16Whiten = static_cast<BlitOp>(14);

template <class T>
struct Row16Vector {
  using V = typename T::V;
  static constexpr int kStep = T::kPixels;

  template <BlitOp Op, uint32_t Policy>
  static void Run(void* dst, const void* src, const void* mask, int width, const BltParams* params, int dstPitch,
                  int srcPitch, int maskPitch, int height) {
    if constexpr (Op == BlitOp::Bright) {
      if (params->level > 32) {
        return Whiten<Policy>(dst, src, mask, width, params, dstPitch, srcPitch, maskPitch, height);
      }
    }
    Start<Op, Policy>(ClampRow16Level<Op>(params->level), dst, src, mask, width, params, dstPitch, srcPitch, maskPitch,
                      height);
  }

  // Bright at levels 33-64: the source weighed by 64 - L against white. Lower levels give the source
  // colour, as Bright does at 32.
  template <uint32_t Policy>
  static void Whiten(void* dst, const void* src, const void* mask, int width, const BltParams* params, int dstPitch,
                     int srcPitch, int maskPitch, int height) {
    const int level = params->level < 32 ? 32 : params->level > 64 ? 64 : params->level;
    Start<kRow16Whiten, Policy>(64 - level, dst, src, mask, width, params, dstPitch, srcPitch, maskPitch, height);
  }

 private:
  struct Args {
    uint8_t* dst;
    const uint8_t* src;
    const uint8_t* mask;
    int width, height, dstPitch, srcPitch, maskPitch;
  };

  // A weight w of 0..32 in the three forms the channel arithmetic multiplies by.
  struct Weight {
    V w, w2, w64;
  };
  static Weight WeightOf(V w) { return {w, T::Add16(w, w), T::template Sll16<6>(w)}; }

  struct Consts {
    V colour, flag, blue, green, red, red6, top5, zero, key, dstKey, andMask, invert, level, white, w32;
    Weight weight;  // the level's
    Consts(const BltParams& p, int l)
        : colour(T::Set16(kRow16Colour)),
          flag(T::Set16(kRow16Flag)),
          blue(T::Set16(0x001F)),
          green(T::Set16(0x03E0)),
          red(T::Set16(0x7C00)),
          red6(T::Set16(0x07C0)),
          top5(T::Set16(0xF800)),
          zero(T::Set16(0)),
          key(T::Set16(p.srcKey & kRow16Colour)),
          dstKey(T::Set16(p.dstKey & kRow16Colour)),
          andMask(T::Set16(p.masks & 0xFFFF)),
          invert(T::Set16(static_cast<int>(p.invert & 0xFFFF))),
          level(T::Set16(l)),
          white(T::Set16(kRow16Colour)),
          w32(T::Set16(32)),
          weight{T::Set16(l), T::Set16(2 * l), T::Set16(64 * l)} {}
  };

  template <BlitOp Op, uint32_t Policy>
  static void Start(int level, void* dst, const void* src, const void* mask, int width, const BltParams* params,
                    int dstPitch, int srcPitch, int maskPitch, int height) {
    const Consts c(*params, level);
    const Args a{static_cast<uint8_t*>(dst),
                 static_cast<const uint8_t*>(src),
                 static_cast<const uint8_t*>(mask),
                 width,
                 height,
                 dstPitch,
                 srcPitch,
                 maskPitch};
    constexpr BlitOp kSkipOp = Op == kRow16Whiten ? BlitOp::Bright : Op;
    switch (Row16SkipOf<kSkipOp>(params->mode)) {
      case Row16Skip::None: return Loop<Op, Policy, Row16Skip::None>(a, c);
      case Row16Skip::Flagged: return Loop<Op, Policy, Row16Skip::Flagged>(a, c);
      case Row16Skip::Keyed: return Loop<Op, Policy, Row16Skip::Keyed>(a, c);
      case Row16Skip::FlaggedOrKeyed: return Loop<Op, Policy, Row16Skip::FlaggedOrKeyed>(a, c);
      case Row16Skip::KeyedClear: return Loop<Op, Policy, Row16Skip::KeyedClear>(a, c);
    }
  }

  template <BlitOp Op>
  static constexpr bool kReadsMask = Op == BlitOp::MaskFade || Op == BlitOp::MaskCut;

  template <BlitOp Op, uint32_t Policy, Row16Skip K>
  static void Loop(Args a, const Consts& c) {
    for (int y = 0; y < a.height; ++y) {
      int x = 0;
      // Two steps at a time while they last: independent work for the processor to overlap.
      for (; x + 2 * kStep <= a.width; x += 2 * kStep) {
        StepAt<Op, Policy, K>(a, x, c);
        StepAt<Op, Policy, K>(a, x + kStep, c);
      }
      if (x + kStep <= a.width) {
        StepAt<Op, Policy, K>(a, x, c);
        x += kStep;
      }
      if (x < a.width) Part<Op, Policy, K>(a, x, c);
      a.dst += a.dstPitch;
      a.src += a.srcPitch;
      if constexpr (kReadsMask<Op>) a.mask += a.maskPitch;
    }
  }

  // kStep pixels of the current rows from column x.
  template <BlitOp Op, uint32_t Policy, Row16Skip K>
  static void StepAt(const Args& a, int x, const Consts& c) {
    Step<Op, Policy, K>(a.dst + 2 * x, a.src + 2 * x, kReadsMask<Op> ? a.mask + 2 * x : nullptr, c);
  }

  // The last n < kStep pixels of a row from column x, through a padded copy: only n pixels are read
  // and written.
  template <BlitOp Op, uint32_t Policy, Row16Skip K>
  static void Part(const Args& a, int x, const Consts& c) {
    const size_t bytes = static_cast<size_t>(a.width - x) * 2;
    alignas(32) uint8_t s[2 * kStep] = {}, d[2 * kStep] = {}, m[2 * kStep] = {};
    std::memcpy(s, a.src + 2 * x, bytes);
    std::memcpy(d, a.dst + 2 * x, bytes);
    if constexpr (kReadsMask<Op>) std::memcpy(m, a.mask + 2 * x, bytes);
    Step<Op, Policy, K>(d, s, m, c);
    std::memcpy(a.dst + 2 * x, d, bytes);
  }

  template <BlitOp Op, uint32_t Policy, Row16Skip K>
  static void Step(uint8_t* dp, const uint8_t* sp, const uint8_t* mp, const Consts& c) {
    const V s = T::Load(sp), d = T::Load(dp);
    const V m = kReadsMask<Op> ? T::Load(mp) : c.zero;
    V out = Pixels<Op, Policy>(s, d, m, c);
    if constexpr (K != Row16Skip::None) out = T::Select(Skipped<K>(s, c), d, out);
    T::Store(dp, out);
  }

  // All ones in the words of the source pixels that the call leaves alone.
  template <Row16Skip K>
  static V Skipped(V s, const Consts& c) {
    if constexpr (K == Row16Skip::Flagged) return T::template Sra16<15>(s);
    if constexpr (K == Row16Skip::Keyed) return T::CmpEq16(T::And(s, c.colour), c.key);
    if constexpr (K == Row16Skip::FlaggedOrKeyed) {
      return T::Or(T::template Sra16<15>(s), T::CmpEq16(T::And(s, c.colour), c.key));
    }
    if constexpr (K == Row16Skip::KeyedClear) return T::CmpEq16(s, c.key);
    return c.zero;
  }

  // The written pixels: the operation's colour with the policy's flag.
  template <BlitOp Op, uint32_t Policy>
  static V Pixels(V s, V d, V m, const Consts& c) {
    if constexpr (Op == BlitOp::Copy || Op == BlitOp::And) {
      // The moves keep the (ANDed) source whole under policy 0; the other policies replace bit 15.
      const V v = Op == BlitOp::And ? T::And(s, c.andMask) : s;
      if constexpr (Policy == 0) return v;
      if constexpr (Policy == 2) return T::Or(v, c.flag);
      if constexpr (Policy == 1) return T::And(v, c.colour);
      return T::Or(T::And(v, c.colour), T::AndNot(d, c.flag));
    } else if constexpr (Op == BlitOp::Xor && Policy == 0) {
      return T::Xor(s, T::And(d, c.colour));
    } else {
      const V colour = Colour<Op>(s, d, m, c);
      if constexpr (Policy == 0) return T::Or(colour, T::And(s, c.flag));
      if constexpr (Policy == 1) return colour;
      if constexpr (Policy == 2) return T::Or(colour, c.flag);
      return T::Or(colour, T::AndNot(d, c.flag));
    }
  }

  // The 15-bit colours (bit 15 clear) of the operations other than the moves' shortcuts.
  template <BlitOp Op>
  static V Colour(V s, V d, V m, const Consts& c) {
    if constexpr (Op == BlitOp::Bright) {
      return Scaled(s, c);
    } else if constexpr (Op == kRow16Whiten) {
      return Mix(s, c.white, c.weight, c);
    } else if constexpr (Op == BlitOp::Blend) {
      return Mix(s, d, c.weight, c);
    } else if constexpr (Op == BlitOp::Add || Op == BlitOp::Sub) {
      return Additive<Op == BlitOp::Sub>(s, d, c);
    } else if constexpr (Op == BlitOp::MaskFade) {
      return Mix(s, d, WeightOf(MaskWeight(m, c)), c);
    } else if constexpr (Op == BlitOp::MaskCut) {
      // The source where the level is above the mask value, the destination elsewhere.
      const V k = T::And(T::Xor(m, c.invert), c.blue);
      return T::And(T::Select(T::CmpGt16(c.level, k), s, d), c.colour);
    } else if constexpr (Op == BlitOp::AddSrcFlag) {
      // A clear source flag adds to black: the destination term is 0 there.
      return Additive<false>(s, T::And(d, T::template Sra16<15>(s)), c);
    } else if constexpr (Op == BlitOp::SubSrcFlag) {
      return SubOrScaled(s, d, c);
    } else if constexpr (Op == BlitOp::BlendSrcFlag) {
      return T::Select(T::template Sra16<15>(s), Mix(s, d, c.weight, c), T::And(s, c.colour));
    } else if constexpr (Op == BlitOp::Xor) {
      return T::And(T::Xor(s, d), c.colour);
    } else if constexpr (Op == BlitOp::BlendDstFlag) {
      return T::Select(T::template Sra16<15>(d), T::And(s, c.colour), Mix(s, d, c.weight, c));
    } else {
      static_assert(Op == BlitOp::BlendDstKey);
      return T::Select(T::CmpEq16(T::And(d, c.colour), c.dstKey), Mix(s, d, c.weight, c), T::And(s, c.colour));
    }
  }

  // MaskFade's weight per word: k = the mask's blue channel after the invert value, k + 1 where
  // k > 0, plus the level, less 32 with unsigned saturation, at most 32.
  static V MaskWeight(V m, const Consts& c) {
    const V k = T::And(T::Xor(m, c.invert), c.blue);
    const V k1 = T::Sub16(k, T::CmpGt16(k, c.zero));
    return T::Min16(T::SubSatU16(T::Add16(k1, c.level), c.w32), c.w32);
  }

  // (s * w + d * (32 - w)) >> 5 per channel, as d + floor((s - d) * w / 32). Blue: the signed
  // product shifted right by 5. Green and red, left in place (s - d times 32 and times 1024): the high
  // half of the product with 64 w and 2 w is the same floor, shifted back to the channel.
  static V Mix(V s, V d, const Weight& w, const Consts& c) {
    const V db = T::Sub16(T::And(s, c.blue), T::And(d, c.blue));
    const V dg = T::Sub16(T::And(s, c.green), T::And(d, c.green));
    const V dr = T::Sub16(T::And(s, c.red), T::And(d, c.red));
    const V tb = T::template Sra16<5>(T::MulLo16(db, w.w));
    const V tg = T::template Sll16<5>(T::MulHi16(dg, w.w64));
    const V tr = T::template Sll16<10>(T::MulHi16(dr, w.w2));
    return T::Add16(T::Add16(T::And(d, c.colour), tb), T::Add16(tg, tr));
  }

  // The source terms of the additive operations: each channel c times 64 times the level, so that bits
  // 11-15 of the word are floor(c * L / 32) (at most 31 * 64 * 32, inside 16 bits).
  struct Terms {
    V b, g, r;
  };
  static Terms SourceTerms(V s, const Consts& c) {
    return {T::MulLo16(T::And(s, c.blue), c.weight.w64), T::MulLo16(T::And(s, c.green), c.weight.w2),
            T::MulLo16(T::And(T::template Srl16<4>(s), c.red6), c.weight.w)};
  }
  // The destination's channels at bits 11-15 (channel times 2048).
  static Terms DestinationTerms(V d, const Consts& c) {
    return {T::template Sll16<11>(d), T::And(T::template Sll16<6>(d), c.top5), T::And(T::template Sll16<1>(d), c.top5)};
  }
  // Channels at bits 11-15 of each term back to their places.
  static V FromTerms(const Terms& t, const Consts& c) {
    return T::Or(T::template Srl16<11>(t.b),
                 T::Or(T::And(T::template Srl16<6>(t.g), c.green), T::And(T::template Srl16<1>(t.r), c.red)));
  }

  // Add: min(31, d + floor(s * L / 32)) by a saturating sum; Sub: the saturating difference of the
  // terms, which rounds the subtracted amount up and stops at 0.
  template <bool Subtract>
  static V Additive(V s, V d, const Consts& c) {
    const Terms st = SourceTerms(s, c), dt = DestinationTerms(d, c);
    if constexpr (Subtract) {
      return FromTerms({T::SubSatU16(dt.b, st.b), T::SubSatU16(dt.g, st.g), T::SubSatU16(dt.r, st.r)}, c);
    }
    return FromTerms({T::AddSatU16(dt.b, st.b), T::AddSatU16(dt.g, st.g), T::AddSatU16(dt.r, st.r)}, c);
  }
  // floor(s * L / 32): Bright up to level 32.
  static V Scaled(V s, const Consts& c) { return FromTerms(SourceTerms(s, c), c); }
  // SubSrcFlag: Sub where the source flag is set, the source term alone where it is clear.
  static V SubOrScaled(V s, V d, const Consts& c) {
    const V flagged = T::template Sra16<15>(s);
    const Terms st = SourceTerms(s, c), dt = DestinationTerms(d, c);
    return FromTerms(
        {T::Select(flagged, T::SubSatU16(dt.b, st.b), st.b), T::Select(flagged, T::SubSatU16(dt.g, st.g), st.g),
         T::Select(flagged, T::SubSatU16(dt.r, st.r), st.r)},
        c);
  }
};

}  // namespace
