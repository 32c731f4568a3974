// The four row-operation tables, the processor test and the start-up choice of table.
#include "pixel/blend_tables.h"
#include "pixel/row16.h"
#include "pixel/row16_slots.h"
#include "pixel/row16_variants.h"
#include "pixel/row32.h"
#include "pixel/row32_slots.h"
#include "pixel/row32_variants.h"
#include "pixel/row_ops.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

RowOp RowOps16[kRowOpTableSize] = SN_ROW16_TABLE();
RowOp RowOps32[kRowOpTableSize] = SN_ROW32_TABLE();
// SSE2 until InitBlitters finds AVX2.
RowOp RowOps16MMX[kRowOpTableSize] = SN_ROW16_TABLE(MMX);
RowOp RowOps32MMX[kRowOpTableSize] = SN_ROW32_TABLE(MMX);

int MMXAvailable = 0;
int MMXInUse = 0;

int CheckMMX() {
#if defined(__x86_64__) || defined(__i386__)
  // __get_cpuid_max performs the identification-flag test where the processor may lack cpuid.
  if (__get_cpuid_max(0, nullptr) == 0) return 0;
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return 0;
  return (edx & (1u << 23)) != 0 ? 1 : 0;
#else
  return 0;
#endif
}

void InitBlitters() {
  MMXAvailable = CheckMMX();
  MMXInUse = MMXAvailable;
  BuildBlendTables();
  if (const Row16Table* wide = Row16AVX2Routines()) {
    for (int i = 0; i < kRowOpTableSize; ++i) RowOps16MMX[i] = (*wide)[i];
  }
  if (const Row32Table* wide = Row32AVX2Routines()) {
    for (int i = 0; i < kRowOpTableSize; ++i) RowOps32MMX[i] = (*wide)[i];
  }
}

void SetUseMMX(int flag) {
  if (MMXAvailable != 0) MMXInUse = flag;
}
