// The 16-bit row operations (5-5-5 colour, bit 15 set = transparent) and the 16-bit fills.
// Plain routines fill RowOps16, the vector ("MMX") routines RowOps16MMX; both give the same pixels.
#pragma once
#include <cstdint>

#include "pixel/row_ops.h"

// The formatter does not settle on one layout for these macros.
// clang-format off
#define SN_ROW16_DECLARE(name)                                                                              \
  void name(void* dst, const void* src, const void* mask, int width, const BltParams* params, int dstPitch, \
            int srcPitch, int maskPitch, int height);
#define SN_ROW16_DECLARE_POLICIES(op)                                                 \
  SN_ROW16_DECLARE(Row16##op) SN_ROW16_DECLARE(Row16##op##FlagClr)                    \
  SN_ROW16_DECLARE(Row16##op##FlagSet) SN_ROW16_DECLARE(Row16##op##FlagInv)           \
  SN_ROW16_DECLARE(Row16##op##MMX) SN_ROW16_DECLARE(Row16##op##FlagClrMMX)            \
  SN_ROW16_DECLARE(Row16##op##FlagSetMMX) SN_ROW16_DECLARE(Row16##op##FlagInvMMX)
// clang-format on

SN_ROW16_DECLARE_POLICIES(Copy)
SN_ROW16_DECLARE_POLICIES(Bright)
SN_ROW16_DECLARE_POLICIES(Blend)
SN_ROW16_DECLARE_POLICIES(Add)
SN_ROW16_DECLARE_POLICIES(Sub)
SN_ROW16_DECLARE_POLICIES(MaskFade)
SN_ROW16_DECLARE_POLICIES(MaskCut)
SN_ROW16_DECLARE_POLICIES(AddSrcFlag)
SN_ROW16_DECLARE_POLICIES(SubSrcFlag)
SN_ROW16_DECLARE_POLICIES(BlendSrcFlag)
SN_ROW16_DECLARE_POLICIES(Xor)
SN_ROW16_DECLARE_POLICIES(BlendDstFlag)
SN_ROW16_DECLARE_POLICIES(BlendDstKey)
SN_ROW16_DECLARE_POLICIES(And)
// Bright above level 32 (toward white) in the vector form; the vector Bright routines hand such calls
// to the one of their policy.
SN_ROW16_DECLARE(Row16WhitenMMX)
SN_ROW16_DECLARE(Row16WhitenFlagClrMMX)
SN_ROW16_DECLARE(Row16WhitenFlagSetMMX)
SN_ROW16_DECLARE(Row16WhitenFlagInvMMX)
#undef SN_ROW16_DECLARE_POLICIES
#undef SN_ROW16_DECLARE

// Stores value (flag bit included) into `width` pixels of each of `height` rows. Width 0 stores nothing.
void Fill16(void* dst, int width, int pitch, uint16_t value, int height);
// Sets / clears bit 15 of every pixel of the rectangle; colours are untouched.
void SetFlag16(void* dst, int width, int pitch, int height);
void ClearFlag16(void* dst, int width, int pitch, int height);
// The vector twins: the same pixels for any width.
void Fill16MMX(void* dst, int width, int pitch, uint16_t value, int height);
void SetFlag16MMX(void* dst, int width, int pitch, int height);
void ClearFlag16MMX(void* dst, int width, int pitch, int height);
