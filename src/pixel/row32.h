// The 32-bit row operations (pixels B, G, R, T; T 0 opaque, 255 clear) and the 32-bit fills.
// Plain routines fill RowOps32, the vector ("MMX") routines RowOps32MMX.
#pragma once
#include <cstdint>

#include "pixel/row_ops.h"

// The formatter does not settle on one layout for these macros.
// clang-format off
#define SN_ROW32_DECLARE(name)                                                                              \
  void name(void* dst, const void* src, const void* mask, int width, const BltParams* params, int dstPitch, \
            int srcPitch, int maskPitch, int height);
#define SN_ROW32_DECLARE_POLICIES(op)                                                 \
  SN_ROW32_DECLARE(Row32##op) SN_ROW32_DECLARE(Row32##op##AlphaAdd)                   \
  SN_ROW32_DECLARE(Row32##op##AlphaCut) SN_ROW32_DECLARE(Row32##op##AlphaKeep)        \
  SN_ROW32_DECLARE(Row32##op##MMX) SN_ROW32_DECLARE(Row32##op##AlphaAddMMX)           \
  SN_ROW32_DECLARE(Row32##op##AlphaCutMMX) SN_ROW32_DECLARE(Row32##op##AlphaKeepMMX)
// clang-format on

SN_ROW32_DECLARE_POLICIES(Copy)
SN_ROW32_DECLARE_POLICIES(Bright)
SN_ROW32_DECLARE_POLICIES(Blend)
SN_ROW32_DECLARE_POLICIES(Add)
SN_ROW32_DECLARE_POLICIES(Sub)
SN_ROW32_DECLARE_POLICIES(MaskFade)
SN_ROW32_DECLARE_POLICIES(Xor)
SN_ROW32_DECLARE(Row32BlendDstAlpha)
SN_ROW32_DECLARE(Row32BlendDstAlphaMMX)
#undef SN_ROW32_DECLARE_POLICIES
#undef SN_ROW32_DECLARE

// Stores value into `width` pixels of each of `height` rows. Width 0 stores nothing.
void Fill32(void* dst, int width, int pitch, uint32_t value, int height);
// The same for an even width of at least 2 (the caller fills an odd last column with Fill32).
void Fill32MMX(void* dst, int width, int pitch, uint32_t value, int height);
// Sets the T byte of every pixel to the low byte of value, keeping B, G and R.
void SetAlpha32(void* dst, int width, int pitch, int height, uint32_t value);
