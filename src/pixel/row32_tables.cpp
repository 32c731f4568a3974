/*
 * Computes a * b / 255 for all byte pairs at compile time, truncated: [128][100] is 50.
 */
#include "pixel/row32_tables.h"

namespace {
constexpr std::array<std::array<uint8_t, 256>, 256> MakeMulDiv255() {
  std::array<std::array<uint8_t, 256>, 256> t{};
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) t[a][b] = static_cast<uint8_t>(a * b / 255);
  return t;
}
}  // namespace

// The header's extern declaration gives this constant external linkage; constexpr alone would make
// it local to this file.
alignas(64) constexpr std::array<std::array<uint8_t, 256>, 256> MulDiv255 = MakeMulDiv255();
