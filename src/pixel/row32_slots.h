// Builds a 64-entry 32-bit table from a routine family: Impl::Run<Op, Policy> for every slot that
// exists at this depth; the four slots of BlendDstAlpha share one routine.
#pragma once
#include <array>
#include <cstdint>

#include "pixel/row_ops.h"

// The slot number is the operation plus 16 times the policy, so an operation's four routines lie
// 16 entries apart. The operation's value must stay below 16, or it would run into the next
// policy's row.
template <class Impl, BlitOp Op>
constexpr void PutRow32Slots(std::array<RowOp, kRowOpTableSize>& t) {
  constexpr uint32_t i = static_cast<uint32_t>(Op);
  t[i] = &Impl::template Run<Op, 0>;
  t[i + 16] = &Impl::template Run<Op, 1>;
  t[i + 32] = &Impl::template Run<Op, 2>;
  t[i + 48] = &Impl::template Run<Op, 3>;
}

// Value initialization leaves every slot not filled below null, which marks an operation that has
// no 32-bit routine.
template <class Impl>
constexpr std::array<RowOp, kRowOpTableSize> MakeRow32Table() {
  std::array<RowOp, kRowOpTableSize> t{};
  PutRow32Slots<Impl, BlitOp::Copy>(t);
  PutRow32Slots<Impl, BlitOp::Bright>(t);
  PutRow32Slots<Impl, BlitOp::Blend>(t);
  PutRow32Slots<Impl, BlitOp::Add>(t);
  PutRow32Slots<Impl, BlitOp::Sub>(t);
  PutRow32Slots<Impl, BlitOp::MaskFade>(t);
  PutRow32Slots<Impl, BlitOp::Xor>(t);
  constexpr uint32_t bda = static_cast<uint32_t>(BlitOp::BlendDstAlpha);
  // BlendDstAlpha keeps the destination's T byte whatever the policy, so one instantiation serves
  // all four policies.
  for (uint32_t p = 0; p < 4; ++p) t[bda + 16 * p] = &Impl::template Run<BlitOp::BlendDstAlpha, 0>;
  return t;
}

// Defines the named routines of one family, each the body of its slot: Row32<Op><Policy><Suffix>.
#define SN_ROW32_DEFINE(name, impl, op, policy)                                                                   \
  void name(void* dst, const void* src, const void* mask, int width, const BltParams* params, int dstPitch,       \
            int srcPitch, int maskPitch, int height) {                                                            \
    impl::template Run<BlitOp::op, policy>(dst, src, mask, width, params, dstPitch, srcPitch, maskPitch, height); \
  }
// Ties each policy number to its name part: 0 has none, 1 is AlphaAdd, 2 is AlphaCut and 3 is
// AlphaKeep. The rows of SN_ROW32_TABLE must keep this order, or a slot would hold a routine with
// another T rule.
#define SN_ROW32_DEFINE_POLICIES(impl, op, suffix)          \
  SN_ROW32_DEFINE(Row32##op##suffix, impl, op, 0)           \
  SN_ROW32_DEFINE(Row32##op##AlphaAdd##suffix, impl, op, 1) \
  SN_ROW32_DEFINE(Row32##op##AlphaCut##suffix, impl, op, 2) \
  SN_ROW32_DEFINE(Row32##op##AlphaKeep##suffix, impl, op, 3)
// Expands to 29 functions: seven operations with four policies each, and a single BlendDstAlpha.
// The suffix is pasted last, so two families can be defined side by side as long as their suffixes
// differ; MMX gives Row32CopyAlphaAddMMX.
#define SN_ROW32_DEFINE_ALL(impl, suffix)          \
  SN_ROW32_DEFINE_POLICIES(impl, Copy, suffix)     \
  SN_ROW32_DEFINE_POLICIES(impl, Bright, suffix)   \
  SN_ROW32_DEFINE_POLICIES(impl, Blend, suffix)    \
  SN_ROW32_DEFINE_POLICIES(impl, Add, suffix)      \
  SN_ROW32_DEFINE_POLICIES(impl, Sub, suffix)      \
  SN_ROW32_DEFINE_POLICIES(impl, MaskFade, suffix) \
  SN_ROW32_DEFINE_POLICIES(impl, Xor, suffix)      \
  SN_ROW32_DEFINE(Row32BlendDstAlpha##suffix, impl, BlendDstAlpha, 0)

// The table of one family's named routines, in slot order.
#define SN_ROW32_SLOT_ROW(pol, suffix)                                                                              \
  Row32Copy##pol##suffix, Row32Bright##pol##suffix, Row32Blend##pol##suffix, Row32Add##pol##suffix,                 \
      Row32Sub##pol##suffix, Row32MaskFade##pol##suffix, nullptr, nullptr, nullptr, nullptr, Row32Xor##pol##suffix, \
      Row32BlendDstAlpha##suffix, nullptr, nullptr, nullptr, nullptr
// Four rows of 16 entries, one per policy, make the 64 slots. The nulls in each row hold the
// places of absent operations, so removing one would shift all later slots. Xor stands at 10 in
// its row, which puts Row32XorAlphaCut at 2 * 16 + 10 = 42.
#define SN_ROW32_TABLE(suffix)                                                                             \
  {                                                                                                        \
    SN_ROW32_SLOT_ROW(, suffix), SN_ROW32_SLOT_ROW(AlphaAdd, suffix), SN_ROW32_SLOT_ROW(AlphaCut, suffix), \
        SN_ROW32_SLOT_ROW(AlphaKeep, suffix)                                                               \
  }
