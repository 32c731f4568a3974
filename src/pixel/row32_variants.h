// The routine families behind the 32-bit tables, for the tests and the benchmark: the scalar form
// of the vector formulas, and the vector routines per instruction set.
#pragma once
#include <array>

#include "pixel/row_ops.h"

using Row32Table = std::array<RowOp, kRowOpTableSize>;

// Scalar routines computing the vector form's formulas (also the vector table off x86).
extern const Row32Table RowOps32VectorScalar;
// The SSE2 routines (the named ...MMX routines; the vector table's default).
extern const Row32Table RowOps32SSE2;
// The AVX2 routines, or null when this processor or build lacks AVX2.
const Row32Table* Row32AVX2Routines();
