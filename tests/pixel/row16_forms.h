// The routine families of the 16-bit tables: the plain routines and each vector instruction set.
#pragma once
#include <string>
#include <vector>

#include "pixel/row16.h"
#include "pixel/row16_variants.h"

struct Row16Family {
  std::string name;
  const RowOp* table;
};

inline std::vector<Row16Family> Row16Families() {
  std::vector<Row16Family> families = {{"plain", RowOps16}, {"sse2", RowOps16SSE2.data()}};
  if (const Row16Table* wide = Row16AVX2Routines()) families.push_back({"avx2", wide->data()});
  return families;
}

inline std::vector<Row16Family> Row16VectorFamilies() {
  std::vector<Row16Family> families = Row16Families();
  families.erase(families.begin());
  return families;
}

inline bool Row16SlotExists(uint32_t slot) { return (slot & 15) <= 13; }

// The highest level of the operation in a slot (0: the level is not read).
inline int Row16MaxLevelOf(uint32_t slot) {
  const uint32_t op = slot & 15;
  if (op == 0 || op == 10 || op == 13) return 0;
  return op == 1 || op == 5 ? 64 : 32;
}
