/*
 * Builds the vector form's table of 32-bit row routines at compile time.
 */
#include "pixel/row32_scalar.h"
#include "pixel/row32_slots.h"
#include "pixel/row32_variants.h"

constexpr Row32Table RowOps32VectorScalar = MakeRow32Table<Row32Scalar<Row32Form::Vector>>();
