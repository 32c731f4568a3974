// Builds a 64-entry 16-bit table from a routine family: Impl::Run<Op, Policy> in every slot of
// operations 0-13; slots 14, 15, 30, 31, 46, 47, 62 and 63 stay empty.
#pragma once
#include <array>
#include <cstdint>
#include <utility>

#include "pixel/row_ops.h"

// Fills and names the routines of a 16-bit operation table, where the index is policy * 16 +
// operation. This function sets the four policy groups from an operation list, so operation 3
// under policy 2 lands in slot 2 * 16 + 3 = 35, and MakeRow16Table supplies that list and the
// empty table. The macros build the same layout from named functions instead: the define macros
// must be expanded before the table macro, which takes the addresses of the functions they create.
template <class Impl, uint32_t... Ops>
constexpr void PutRow16Slots(std::array<RowOp, kRowOpTableSize>& t, std::integer_sequence<uint32_t, Ops...>) {
  ((t[Ops] = &Impl::template Run<static_cast<BlitOp>(Ops), 0>), ...);
  ((t[Ops + 16] = &Impl::template Run<static_cast<BlitOp>(Ops), 1>), ...);
  ((t[Ops + 32] = &Impl::template Run<static_cast<BlitOp>(Ops), 2>), ...);
  ((t[Ops + 48] = &Impl::template Run<static_cast<BlitOp>(Ops), 3>), ...);
}

template <class Impl>
constexpr std::array<RowOp, kRowOpTableSize> MakeRow16Table() {
  // The empty braces set every entry to null first, so the two slots at the end of each group of
  // 16 hold null rather than garbage.
  std::array<RowOp, kRowOpTableSize> t{};
  PutRow16Slots<Impl>(t, std::make_integer_sequence<uint32_t, 14>{});
  return t;
}

// Defines the named routines of one family, each the body of its slot: Row16<Op><Policy><Suffix>.
#define SN_ROW16_DEFINE(name, impl, op, policy)                                                                   \
  void name(void* dst, const void* src, const void* mask, int width, const BltParams* params, int dstPitch,       \
            int srcPitch, int maskPitch, int height) {                                                            \
    impl::template Run<BlitOp::op, policy>(dst, src, mask, width, params, dstPitch, srcPitch, maskPitch, height); \
  }
// The op token is both pasted into the function name and looked up as BlitOp::op, so it must be
// spelled exactly as the enumerator.
#define SN_ROW16_DEFINE_POLICIES(impl, op, suffix)         \
  SN_ROW16_DEFINE(Row16##op##suffix, impl, op, 0)          \
  SN_ROW16_DEFINE(Row16##op##FlagClr##suffix, impl, op, 1) \
  SN_ROW16_DEFINE(Row16##op##FlagSet##suffix, impl, op, 2) \
  SN_ROW16_DEFINE(Row16##op##FlagInv##suffix, impl, op, 3)
// Expands to 14 * 4 = 56 ordinary functions, so a given suffix may be expanded only once at
// namespace scope.
#define SN_ROW16_DEFINE_ALL(impl, suffix)              \
  SN_ROW16_DEFINE_POLICIES(impl, Copy, suffix)         \
  SN_ROW16_DEFINE_POLICIES(impl, Bright, suffix)       \
  SN_ROW16_DEFINE_POLICIES(impl, Blend, suffix)        \
  SN_ROW16_DEFINE_POLICIES(impl, Add, suffix)          \
  SN_ROW16_DEFINE_POLICIES(impl, Sub, suffix)          \
  SN_ROW16_DEFINE_POLICIES(impl, MaskFade, suffix)     \
  SN_ROW16_DEFINE_POLICIES(impl, MaskCut, suffix)      \
  SN_ROW16_DEFINE_POLICIES(impl, AddSrcFlag, suffix)   \
  SN_ROW16_DEFINE_POLICIES(impl, SubSrcFlag, suffix)   \
  SN_ROW16_DEFINE_POLICIES(impl, BlendSrcFlag, suffix) \
  SN_ROW16_DEFINE_POLICIES(impl, Xor, suffix)          \
  SN_ROW16_DEFINE_POLICIES(impl, BlendDstFlag, suffix) \
  SN_ROW16_DEFINE_POLICIES(impl, BlendDstKey, suffix)  \
  SN_ROW16_DEFINE_POLICIES(impl, And, suffix)

// The table of one family's named routines, in slot order.
#define SN_ROW16_SLOT_ROW(pol, suffix)                                                                            \
  Row16Copy##pol##suffix, Row16Bright##pol##suffix, Row16Blend##pol##suffix, Row16Add##pol##suffix,               \
      Row16Sub##pol##suffix, Row16MaskFade##pol##suffix, Row16MaskCut##pol##suffix, Row16AddSrcFlag##pol##suffix, \
      Row16SubSrcFlag##pol##suffix, Row16BlendSrcFlag##pol##suffix, Row16Xor##pol##suffix,                        \
      Row16BlendDstFlag##pol##suffix, Row16BlendDstKey##pol##suffix, Row16And##pol##suffix, nullptr, nullptr
// Position alone decides the slot. The two nulls closing each row keep the next policy starting at
// 16, 32 or 48; dropping one would shift every later routine. The first row passes an empty policy
// name, so MMX yields Row16CopyMMX at 0, while Row16CopyFlagSetMMX sits at 32.
#define SN_ROW16_TABLE(suffix)                                                                           \
  {                                                                                                      \
    SN_ROW16_SLOT_ROW(, suffix), SN_ROW16_SLOT_ROW(FlagClr, suffix), SN_ROW16_SLOT_ROW(FlagSet, suffix), \
        SN_ROW16_SLOT_ROW(FlagInv, suffix)                                                               \
  }
