// The routine families behind the 16-bit vector table, for the tests and the benchmark.
#pragma once
#include <array>

#include "pixel/row_ops.h"

using Row16Table = std::array<RowOp, kRowOpTableSize>;

// The SSE2 routines (the named ...MMX routines; the vector table's default).
extern const Row16Table RowOps16SSE2;
// The AVX2 routines, or null when this processor or build lacks AVX2.
const Row16Table* Row16AVX2Routines();
