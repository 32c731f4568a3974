// The routine families behind the 32-bit tables, for the tests and the benchmark: the scalar form
// of the vector formulas, and the vector routines per instruction set.
#pragma once
#include <array>
#include <cstdint>

#include "pixel/row_ops.h"

using Row32Table = std::array<RowOp, kRowOpTableSize>;

// Scalar routines computing the vector form's formulas (also the vector table off x86).
extern const Row32Table RowOps32VectorScalar;
// The SSE2 routines (the named ...MMX routines; the vector table's default).
extern const Row32Table RowOps32SSE2;
// The AVX2 routines, or null when this processor or build lacks AVX2.
const Row32Table* Row32AVX2Routines();
// The fill of the AVX2 set (Fill32MMX's contract and result, any width of at least 1), or null.
using Fill32Routine = void (*)(void* dst, int width, int pitch, uint32_t value, int height);
Fill32Routine Fill32AVX2Routine();
// Fill32MMX's SSE2 form.
void Fill32SSE2(void* dst, int width, int pitch, uint32_t value, int height);
