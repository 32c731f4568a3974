#include "pixel/blend_tables.h"

uint8_t SubTable[33 * 32 * 32];
uint8_t BlendTable[33 * 32 * 32];
uint8_t AddTable[65 * 32 * 32];
uint32_t Spread555[32768];

// Every entry is an exact multiple of 1/32 before truncation, so integer shifts give the same bytes as
// evaluating the weighted sums in floating point.
void BuildBlendTables() {
  for (int level = 0; level <= 64; ++level) {
    for (int s = 0; s < 32; ++s) {
      for (int d = 0; d < 32; ++d) {
        int index = level * 1024 + s * 32 + d;
        if (level <= 32) {
          int blend = (s * level + d * (32 - level)) >> 5;
          BlendTable[index] = static_cast<uint8_t>(blend > 31 ? 31 : blend);
          int sub = 32 * d - s * level;
          SubTable[index] = static_cast<uint8_t>(sub >= 0 ? sub >> 5 : 0);
          int add = d + ((s * level) >> 5);
          AddTable[index] = static_cast<uint8_t>(add > 31 ? 31 : add);
        } else {
          AddTable[index] = static_cast<uint8_t>((s * (64 - level) + 31 * (level - 32)) >> 5);
        }
      }
    }
  }
  for (uint32_t c = 0; c < 32768; ++c) {
    Spread555[c] = ((c & 0x7C00) << 10) | ((c & 0x03E0) << 5) | (c & 0x001F);
  }
}
