/*
 * Expands LZSS data, copying literals and back-references through a ring that mirrors the latest
 * output.
 */
#include "archive/lzss.h"

namespace {
constexpr unsigned kRingSize = 4096;
constexpr unsigned kRingMask = kRingSize - 1;
constexpr unsigned kRingStart = 0xFEE;
constexpr unsigned kMinMatch = 3;
}  // namespace

size_t LzssDecode(uint8_t* dst, size_t capacity, const uint8_t* src, size_t srcLength) {
  uint8_t ring[kRingSize] = {};
  unsigned r = kRingStart;
  unsigned flags = 0;
  size_t in = 0;
  size_t out = 0;
  while (out < capacity) {
    flags >>= 1;
    // The ones in 0xFF00 shift down as a counter: bit 8 clears after eight flags, which calls for
    // the next flag byte.
    if ((flags & 0x100) == 0) {
      if (in >= srcLength) break;
      flags = src[in++] | 0xFF00u;
    }
    if (flags & 1) {
      if (in >= srcLength) break;
      uint8_t c = src[in++];
      dst[out++] = c;
      ring[r] = c;
      r = (r + 1) & kRingMask;
    } else {
      if (in + 1 >= srcLength) break;
      unsigned b0 = src[in];
      unsigned b1 = src[in + 1];
      in += 2;
      // Bytes 0x34 0x12 give position 0x134 and length 2 + 3 = 5.
      unsigned position = b0 | ((b1 & 0xF0u) << 4);
      unsigned length = (b1 & 0x0Fu) + kMinMatch;
      for (unsigned k = 0; k < length && out < capacity; ++k) {
        // Reading bytewise lets a match overlap its own output.
        uint8_t c = ring[(position + k) & kRingMask];
        dst[out++] = c;
        ring[r] = c;
        r = (r + 1) & kRingMask;
      }
    }
  }
  return out;
}
