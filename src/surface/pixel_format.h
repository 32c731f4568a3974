// The two surface pixel formats. 16 bits: blue 0-4, green 5-9, red 10-14, bit 15 set = transparent.
// 32 bits: bytes blue, green, red, then T = 255 - alpha (0 opaque, 255 clear).
#pragma once
#include <cstdint>

// A 5-bit channel to 8 bits, its low three bits repeated below it (1 -> 9, 16 -> 128, 31 -> 255).
constexpr uint8_t Widen5(uint32_t c) { return static_cast<uint8_t>((c << 3) | (c & 7)); }

constexpr uint16_t Pack555(uint32_t blue, uint32_t green, uint32_t red) {
  return static_cast<uint16_t>(((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3));
}

constexpr uint32_t Pack8888(uint32_t blue, uint32_t green, uint32_t red, uint32_t t) {
  return blue | (green << 8) | (red << 16) | (t << 24);
}
