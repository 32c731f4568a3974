// What both forms of the 16-bit row operations share: the level each operation reads, which source
// pixels a call skips, and the plain form's per-pixel lookups in the blend tables.
#pragma once
#include <cstdint>

#include "pixel/blend_tables.h"
#include "pixel/blt_params.h"

inline constexpr uint32_t kRow16Flag = 0x8000;
inline constexpr uint32_t kRow16Colour = 0x7FFF;

// The highest level of an operation (0: the level is not read). A level outside the range would index
// the tables out of bounds; both forms clamp it once per call, so they agree there too.
template <BlitOp Op>
constexpr int Row16MaxLevel() {
  if constexpr (Op == BlitOp::Copy || Op == BlitOp::Xor || Op == BlitOp::And) return 0;
  if constexpr (Op == BlitOp::Bright || Op == BlitOp::MaskFade) return 64;
  return 32;
}
template <BlitOp Op>
constexpr int ClampRow16Level(int level) {
  constexpr int kMax = Row16MaxLevel<Op>();
  return level < 0 ? 0 : level > kMax ? kMax : level;
}

// Which source pixels a call leaves alone. The transparency mode is compared as a whole, so a mode
// that still carries 0x20000 selects no transparency.
enum class Row16Skip {
  None,
  Flagged,         // bit 15 set
  Keyed,           // colour equal to the source key, whatever the flag
  FlaggedOrKeyed,  // either
  KeyedClear,      // colour equal to the key with the flag clear (BlendSrcFlag, in every mode)
};

template <BlitOp Op>
constexpr Row16Skip Row16SkipOf(uint32_t mode) {
  const uint32_t t = mode & kBltTransparencyMask;
  if constexpr (Op == BlitOp::BlendSrcFlag) return Row16Skip::KeyedClear;
  if constexpr (Op == BlitOp::AddSrcFlag || Op == BlitOp::SubSrcFlag) {
    return t == kBltColorKey ? Row16Skip::Keyed : Row16Skip::None;
  }
  if (t == kBltSourceAlpha) return Row16Skip::Flagged;
  if (t == kBltColorKey) return Row16Skip::Keyed;
  if (t == (kBltSourceAlpha | kBltColorKey)) return Row16Skip::FlaggedOrKeyed;
  return Row16Skip::None;
}

template <Row16Skip K>
constexpr bool Row16Skips(uint32_t s, uint32_t key) {
  if constexpr (K == Row16Skip::Flagged) return (s & kRow16Flag) != 0;
  if constexpr (K == Row16Skip::Keyed) return (s & kRow16Colour) == key;
  if constexpr (K == Row16Skip::FlaggedOrKeyed) return (s & kRow16Flag) != 0 || (s & kRow16Colour) == key;
  if constexpr (K == Row16Skip::KeyedClear) return s == key;
  return false;
}

// The MaskFade weight of a mask pixel: its blue channel k (after the invert value), k + 1 when k > 0,
// plus the level less 32, limited to 0..32.
constexpr int Row16MaskWeight(uint32_t m, uint32_t invert, int level) {
  const int k = static_cast<int>((m ^ invert) & 31);
  const int w = (k > 0 ? k + 1 : 0) + level - 32;
  return w < 0 ? 0 : w > 32 ? 32 : w;
}

// Three channel lookups in a 1024-byte level block; i holds the offsets s * 32 + d of blue, green and
// red at bits 0, 10 and 20 (from Spread555).
inline uint32_t Row16Lookup(const uint8_t* block, uint32_t i) {
  return block[i & 0x3FF] | static_cast<uint32_t>(block[(i >> 10) & 0x3FF]) << 5 |
         static_cast<uint32_t>(block[(i >> 20) & 0x3FF]) << 10;
}
inline uint32_t Row16Both(uint32_t s, uint32_t d) {
  return (Spread555[s & kRow16Colour] << 5) | Spread555[d & kRow16Colour];
}
// The index with the destination's channels 0: for the operations that do not read it.
inline uint32_t Row16SourceOnly(uint32_t s) { return Spread555[s & kRow16Colour] << 5; }

// The pixel written from a 15-bit colour by the policy. flagSource is the source pixel (for And, the
// source ANDed with the AND mask, whose bit 15 the blit sets).
template <uint32_t Policy>
constexpr uint32_t Row16ApplyPolicy(uint32_t colour, uint32_t flagSource, uint32_t d) {
  if constexpr (Policy == 0) return colour | (flagSource & kRow16Flag);
  if constexpr (Policy == 1) return colour;
  if constexpr (Policy == 2) return colour | kRow16Flag;
  return colour | (~d & kRow16Flag);
}

// What a plain routine reads once from the record.
struct Row16PlainCall {
  uint32_t key, dstKey, andMask, invert;
  int level;
  const uint8_t* block;   // the level block of the operation's table
  const uint8_t* scaled;  // AddTable's block: the source alone, scaled by the level
};

// The table whose level blocks an operation looks its colours up in.
template <BlitOp Op>
inline const uint8_t* Row16TableOf() {
  if constexpr (Op == BlitOp::Sub || Op == BlitOp::SubSrcFlag) return SubTable;
  if constexpr (Op == BlitOp::Bright || Op == BlitOp::Add || Op == BlitOp::AddSrcFlag) return AddTable;
  return BlendTable;
}

template <BlitOp Op>
inline Row16PlainCall MakeRow16PlainCall(const BltParams& p) {
  Row16PlainCall c;
  c.key = p.srcKey & kRow16Colour;
  c.dstKey = p.dstKey & kRow16Colour;
  c.andMask = p.masks & 0xFFFF;
  c.invert = static_cast<uint32_t>(p.invert);
  c.level = ClampRow16Level<Op>(p.level);
  c.block = Row16TableOf<Op>() + c.level * 1024;
  c.scaled = AddTable + c.level * 1024;
  return c;
}

// One pixel of the plain form: the colour by the operation, then the flag by the policy.
template <BlitOp Op, uint32_t Policy>
inline uint32_t Row16PlainPixel(uint32_t s, uint32_t d, uint32_t m, const Row16PlainCall& c) {
  const uint32_t s15 = s & kRow16Colour, d15 = d & kRow16Colour;
  uint32_t colour = 0, flagSource = s;
  if constexpr (Op == BlitOp::Copy) {
    colour = s15;
  } else if constexpr (Op == BlitOp::Bright) {
    colour = Row16Lookup(c.block, Row16SourceOnly(s));
  } else if constexpr (Op == BlitOp::Blend || Op == BlitOp::Add || Op == BlitOp::Sub) {
    colour = Row16Lookup(c.block, Row16Both(s, d));
  } else if constexpr (Op == BlitOp::MaskFade) {
    colour = Row16Lookup(BlendTable + Row16MaskWeight(m, c.invert, c.level) * 1024, Row16Both(s, d));
  } else if constexpr (Op == BlitOp::MaskCut) {
    colour = static_cast<int>((m ^ c.invert) & 31) < c.level ? s15 : d15;
  } else if constexpr (Op == BlitOp::AddSrcFlag || Op == BlitOp::SubSrcFlag) {
    colour = (s & kRow16Flag) ? Row16Lookup(c.block, Row16Both(s, d)) : Row16Lookup(c.scaled, Row16SourceOnly(s));
  } else if constexpr (Op == BlitOp::BlendSrcFlag) {
    colour = (s & kRow16Flag) ? Row16Lookup(c.block, Row16Both(s, d)) : s15;
  } else if constexpr (Op == BlitOp::Xor) {
    colour = (s ^ d) & kRow16Colour;
  } else if constexpr (Op == BlitOp::BlendDstFlag) {
    colour = (d & kRow16Flag) ? s15 : Row16Lookup(c.block, Row16Both(s, d));
  } else if constexpr (Op == BlitOp::BlendDstKey) {
    colour = d15 == c.dstKey ? Row16Lookup(c.block, Row16Both(s, d)) : s15;
  } else {
    static_assert(Op == BlitOp::And);
    flagSource = s & c.andMask;
    colour = flagSource & kRow16Colour;
  }
  return Row16ApplyPolicy<Policy>(colour, flagSource, d);
}
