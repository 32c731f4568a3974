// The blit parameter record that every row operation reads, and its mode word.
#pragma once
#include <cstddef>
#include <cstdint>

class Surface;

// Operation numbers, bits 0-3 of the mode word. 32-bit surfaces have 0-5, 10 and 11.
enum class BlitOp : uint32_t {
  Copy = 0,
  Bright = 1,
  Blend = 2,
  Add = 3,
  Sub = 4,
  MaskFade = 5,
  MaskCut = 6,
  AddSrcFlag = 7,
  SubSrcFlag = 8,
  BlendSrcFlag = 9,
  Xor = 10,
  BlendDstFlag = 11,
  BlendDstAlpha = 11,  // the 32-bit meaning of slot 11
  BlendDstKey = 12,
  And = 13,
};

// Bits 0-3: the operation.
inline constexpr uint32_t kBltOpMask = 0x0F;

// Bits 4-5: what the result's transparency becomes (16-bit: flag bit 15; 32-bit: the T byte).
inline constexpr uint32_t kBltPolicyShift = 4;
inline constexpr uint32_t kBltPolicyMask = 0x30;
// 32-bit policy numbers (16-bit: none, FlagClr, FlagSet, FlagInv).
inline constexpr uint32_t kPolicySource = 0;
inline constexpr uint32_t kPolicyAlphaAdd = 1;
inline constexpr uint32_t kPolicyAlphaCut = 2;
inline constexpr uint32_t kPolicyAlphaKeep = 3;

// Transparency mode, bits 16-23. A row operation sees exactly 0, kBltSourceAlpha, kBltColorKey or both.
inline constexpr uint32_t kBltSourceAlpha = 0x10000;  // 16-bit: skip flagged pixels; 32-bit: composite by T
inline constexpr uint32_t kBltInvertMask = 0x20000;   // caller's record only; the blit removes it
inline constexpr uint32_t kBltColorKey = 0x40000;     // 16-bit: skip the source key; 32-bit: AND the channel masks
inline constexpr uint32_t kBltTransparencyMask = 0x00FF0000;
// A 32-bit Blend of policy 0 runs its routine even at level 0 and 256.
inline constexpr uint32_t kBltNoBlendShortcut = 0x10000000;

// The table index of a mode word: operation + 16 x policy.
inline constexpr uint32_t kBltIndexMask = 0xFF;

constexpr uint32_t BltMode(BlitOp op, uint32_t policy = 0, uint32_t transparency = 0) {
  return static_cast<uint32_t>(op) | (policy << kBltPolicyShift) | transparency;
}

// 32 bytes on every build; callers own it, a blit hands the row operation its own adjusted copy.
struct BltParams {
  uint32_t mode = 0;
  int16_t level = 0;
  uint16_t srcKey = 0;             // 16-bit: the 15 colour bits not drawn under kBltColorKey
  uint16_t dstKey = 0;             // 16-bit: the destination colour of BlendDstKey
  uint32_t masks = 0;              // 16-bit: the AND mask; 32-bit: bytes 0-2 ANDed with the source's B, G, R
  Surface* maskSurface = nullptr;  // MaskFade and MaskCut; not owned
  uint64_t invert = 0;             // 16-bit: XORed onto every mask pixel (0 or all ones)
};
static_assert(sizeof(BltParams) == 32);
static_assert(offsetof(BltParams, masks) == 12);
static_assert(offsetof(BltParams, invert) == 24);
