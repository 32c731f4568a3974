// The row-operation tables behind every blit and the start-up step that chooses them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "pixel/blt_params.h"

// Combines `height` rows of `width` pixels; each address steps by its pitch (signed bytes) after a row.
// The mask address and pitch are used only by MaskFade and MaskCut (null and 0 otherwise).
// Routines check nothing: sizes are the caller's duty (levels are clamped to their range).
// The 32-bit blit hands the vector routines an even width and the plain routine the odd last
// column; the vector routines compute every column they are given by the vector formulas.
using RowOp = void (*)(void* dst, const void* src, const void* mask, int width, const BltParams* params, int dstPitch,
                       int srcPitch, int maskPitch, int height);

inline constexpr int kRowOpTableSize = 64;

// Index = mode & 0xFF (operation + 16 x policy); a null entry means the depth lacks the operation.
extern RowOp RowOps16[kRowOpTableSize];
extern RowOp RowOps16MMX[kRowOpTableSize];
extern RowOp RowOps32[kRowOpTableSize];
extern RowOp RowOps32MMX[kRowOpTableSize];

// Non-zero when the processor has the vector instructions / when blits use the vector tables.
extern int MMXAvailable;
extern int MMXInUse;

// Tests the processor, sets both flags and builds the blend tables. Once, before the first blit.
void InitBlitters();
// 1 when the processor has MMX, else 0.
int CheckMMX();
// Switches the vector tables on or off; cannot switch them on without processor support.
void SetUseMMX(int flag);

// Rows are independent and a blit never hands over a source or mask that overlaps the destination,
// so they may be combined in either order. Where every picture read and written is bottom-up
// (negative pitches), walking them from the last row combines them in ascending memory order: one
// forward stream that the processor's prefetcher follows, where a walk down each row below the one
// before takes the first lines of many rows cold from memory. Args holds dst, src, mask, height and
// the three pitches; the mask counts only when the operation reads it.
template <class Args>
inline void WalkRowsAscending(Args& a, bool readsMask) {
  if (a.height < 2 || a.dstPitch >= 0 || a.srcPitch > 0 || (readsMask && a.maskPitch > 0)) return;
  const ptrdiff_t last = a.height - 1;
  a.dst += last * a.dstPitch;
  a.src += last * a.srcPitch;
  a.dstPitch = -a.dstPitch;
  a.srcPitch = -a.srcPitch;
  if (readsMask) {
    a.mask += last * a.maskPitch;
    a.maskPitch = -a.maskPitch;
  }
}

// The table entry for a mode word, or null when it is empty or the index is 64 or more.
inline RowOp RowOpAt(const RowOp* table, uint32_t mode) {
  uint32_t index = mode & kBltIndexMask;
  return index < static_cast<uint32_t>(kRowOpTableSize) ? table[index] : nullptr;
}
