// The routine families of the 32-bit tables, each with the form of formulas it computes.
#pragma once
#include <string>
#include <vector>

#include "pixel/row32.h"
#include "pixel/row32_variants.h"
#include "row32_oracle.h"

// Lists the 32-bit routine tables under test, each tagged with the arithmetic it follows, so that
// a test can choose the matching expected result.
struct Row32Family {
  std::string name;
  Form form;
  const RowOp* table;
};

inline std::vector<Row32Family> Row32Families() {
  std::vector<Row32Family> families = {{"plain", Form::Plain, RowOps32},
                                       {"vector scalar", Form::Vector, RowOps32VectorScalar.data()},
                                       {"sse2", Form::Vector, RowOps32SSE2.data()}};
  // Without an AVX2 table the family is left out, and tests looping over the list do not cover it.
  if (const Row32Table* wide = Row32AVX2Routines()) families.push_back({"avx2", Form::Vector, wide->data()});
  return families;
}

// Half of the 64 slots pass: eight operations under each of four policies.
inline bool Row32SlotExists(uint32_t slot) {
  uint32_t op = slot & 15;
  return op <= 5 || op == 10 || op == 11;
}
