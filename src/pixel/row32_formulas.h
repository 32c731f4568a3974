// Per-pixel formulas of the 32-bit row operations, in the two forms that the tables hold: the plain
// form (division by 255 through MulDiv255) and the vector form (weights W(n) over 256, as the 16-bit
// word arithmetic of the vector routines computes them). The forms differ by one step in places.
// These are the scalar routines of both forms; the vector routines must match the vector form bit for bit.
#pragma once
#include <cstdint>

#include "pixel/blt_params.h"
#include "pixel/row32_tables.h"

enum class Row32Form { Plain, Vector };

// Levels outside an operation's range would index MulDiv255 out of bounds; clamping once per call
// costs nothing and leaves every in-range level as it is.
template <BlitOp Op>
constexpr int ClampRow32Level(int level) {
  constexpr int kMax = (Op == BlitOp::Bright || Op == BlitOp::Blend || Op == BlitOp::MaskFade) ? 512 : 256;
  return level < 0 ? 0 : level > kMax ? kMax : level;
}

// The transparency mode as each form reads it: the plain form compares the whole mode byte, the
// vector form tests the 0x10000 bit and always applies the channel masks.
template <Row32Form F>
constexpr bool Row32Composite(uint32_t mode) {
  uint32_t t = mode & kBltTransparencyMask;
  if constexpr (F == Row32Form::Plain) return t == kBltSourceAlpha || t == (kBltSourceAlpha | kBltColorKey);
  return (mode & kBltSourceAlpha) != 0;
}
template <Row32Form F>
constexpr bool Row32Keyed(uint32_t mode) {
  uint32_t t = mode & kBltTransparencyMask;
  if constexpr (F == Row32Form::Plain) return t == kBltColorKey || t == (kBltSourceAlpha | kBltColorKey);
  return true;
}

// W(n): 0 for n = 0, else n + 1, so an 8-bit weight spans 0..256.
constexpr uint32_t AlphaW(uint32_t n) { return n == 0 ? 0 : n + 1; }

// The T byte of the result by policy, from the bytes before the pixel is written.
template <uint32_t Policy>
constexpr uint32_t Row32PolicyT(uint32_t sT, uint32_t dT) {
  if constexpr (Policy == kPolicySource) return sT;
  if constexpr (Policy == kPolicyAlphaAdd) return sT + dT > 255 ? sT + dT - 255 : 0;
  if constexpr (Policy == kPolicyAlphaCut) return sT > dT ? 255 - (sT - dT) : 255;
  return dT;
}

template <Row32Form F, BlitOp Op, bool Composite>
struct Row32Channel {
  // s: source channel after the channel mask; d: destination channel; mb: mask blue byte.
  static uint32_t Colour(uint32_t s, uint32_t d, uint32_t sT, uint32_t dT, uint32_t mb, uint32_t L) {
    constexpr bool kPlain = F == Row32Form::Plain;
    const uint32_t aS = 255 - sT, aD = 255 - dT;
    if constexpr (Op == BlitOp::Copy) {
      return Composite ? Over(s, d, sT) : s;
    } else if constexpr (Op == BlitOp::Bright) {
      uint32_t b;
      if (L <= 256) {
        b = (s * L) >> 8;
      } else {
        uint32_t k = L - 256;
        b = kPlain ? ((s * (256 - k)) >> 8) + ((255 * k) >> 8) : (s * (256 - k) + 255 * k) >> 8;
      }
      return Composite ? Over(b, d, sT) : b;
    } else if constexpr (Op == BlitOp::Blend) {
      // Levels above 256 are run as Bright by the caller.
      if constexpr (Composite) return Mix(s, d, (L * aS) >> 8);
      if constexpr (kPlain) return ((L * s) >> 8) + (((256 - L) * d) >> 8);
      return (s * L + d * (256 - L)) >> 8;
    } else if constexpr (Op == BlitOp::Add || Op == BlitOp::Xor) {
      uint32_t q = Amount(s, aS, L);
      if constexpr (Op == BlitOp::Xor) return d ^ q;
      return d + q > 255 ? 255 : d + q;
    } else if constexpr (Op == BlitOp::Sub) {
      if constexpr (kPlain) {
        uint32_t q = Amount(s, aS, L);
        return d > q ? d - q : 0;
      }
      uint32_t taken = Composite ? s * AlphaW((L * aS) >> 8) : L * s;
      return 256 * d > taken ? (256 * d - taken) >> 8 : 0;
    } else if constexpr (Op == BlitOp::BlendDstAlpha) {
      uint32_t u;
      if constexpr (!Composite) {
        u = (L * aD) >> 8;
      } else if constexpr (kPlain) {
        u = (L * MulDiv255[aD][aS]) >> 8;
      } else {
        u = (((L * aS) >> 8) * (256 - AlphaW(dT))) >> 8;
      }
      return Mix(s, d, u);
    } else {
      static_assert(Op == BlitOp::MaskFade);
      int ramp = static_cast<int>(mb + L) - 256;
      uint32_t k = ramp < 0 ? 0 : ramp > 255 ? 255 : static_cast<uint32_t>(ramp);
      uint32_t u = k;
      if constexpr (Composite) u = kPlain ? MulDiv255[k][aS] : (k * AlphaW(aS)) >> 8;
      return Mix(s, d, u);
    }
  }

  // Source over destination by the source's transparency byte.
  static uint32_t Over(uint32_t s, uint32_t d, uint32_t sT) {
    if constexpr (F == Row32Form::Plain) return MulDiv255[255 - sT][s] + MulDiv255[sT][d];
    uint32_t w = AlphaW(sT);
    return (s * (256 - w) + d * w) >> 8;
  }
  // Source weighted by an 8-bit weight u, destination by its complement.
  static uint32_t Mix(uint32_t s, uint32_t d, uint32_t u) {
    if constexpr (F == Row32Form::Plain) return MulDiv255[u][s] + MulDiv255[255 - u][d];
    uint32_t w = AlphaW(u);
    return (s * w + d * (256 - w)) >> 8;
  }
  // The amount that Add adds and Xor applies.
  static uint32_t Amount(uint32_t s, uint32_t aS, uint32_t L) {
    if constexpr (!Composite) return (L * s) >> 8;
    if constexpr (F == Row32Form::Plain) return MulDiv255[aS][(L * s) >> 8];
    return (s * AlphaW((L * aS) >> 8)) >> 8;
  }
};

template <Row32Form F, BlitOp Op, uint32_t Policy, bool Composite, bool Keyed>
inline uint32_t Row32Pixel(uint32_t s, uint32_t d, uint32_t m, uint32_t masks, uint32_t L) {
  const uint32_t sT = s >> 24, dT = d >> 24;
  const uint32_t t = Op == BlitOp::BlendDstAlpha ? dT : Row32PolicyT<Policy>(sT, dT);
  // A clear source leaves the destination's colour under every formula; an opaque one is copied.
  if constexpr (Composite) {
    if (sT == 255) return (d & 0x00FFFFFFu) | (t << 24);
    if (Op == BlitOp::Copy && sT == 0) return (Keyed ? s & masks & 0x00FFFFFFu : s & 0x00FFFFFFu) | (t << 24);
  }
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    uint32_t sc = (s >> shift) & 0xFF;
    if constexpr (Keyed) sc &= (masks >> shift) & 0xFF;
    out |= Row32Channel<F, Op, Composite>::Colour(sc, (d >> shift) & 0xFF, sT, dT, m & 0xFF, L) << shift;
  }
  return out | (t << 24);
}
