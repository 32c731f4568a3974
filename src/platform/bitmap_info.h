// The in-memory layout of device-independent bitmaps: the 40-byte header that every DIB (and every
// BMP file after its 14-byte file header) starts with, colour-table entries, and the row stride.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

static_assert(std::endian::native == std::endian::little, "bitmap headers are read and written in host order");

struct BitmapInfoHeader {
  uint32_t size = 40;
  int32_t width = 0;
  int32_t height = 0;  // positive: bottom-up rows; negative: top-down rows
  uint16_t planes = 1;
  uint16_t bitCount = 0;
  uint32_t compression = 0;
  uint32_t sizeImage = 0;
  int32_t xPelsPerMeter = 0;
  int32_t yPelsPerMeter = 0;
  uint32_t clrUsed = 0;
  uint32_t clrImportant = 0;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

struct RgbQuad {
  uint8_t blue = 0;
  uint8_t green = 0;
  uint8_t red = 0;
  uint8_t reserved = 0;
};
static_assert(sizeof(RgbQuad) == 4);

// The header at p, which need not be aligned (a BMP file holds it at offset 14).
inline BitmapInfoHeader ReadBitmapInfoHeader(const void* p) {
  BitmapInfoHeader h;
  std::memcpy(&h, p, sizeof h);
  return h;
}

// Bytes of one row: width * bpp / 8 rounded up to a multiple of 4; nullopt when negative or too large.
inline std::optional<size_t> DibRowBytes(int64_t width, int64_t bpp) {
  if (width < 0 || bpp <= 0 || bpp > 32) return std::nullopt;
  const int64_t bits = width * bpp;  // width is at most 2^31, so this cannot overflow
  return static_cast<size_t>(((bits + 31) / 32) * 4);
}

// Entries of the colour table that a bitmap of this depth carries when it does not say otherwise.
inline uint32_t DefaultColourEntries(int bpp) {
  switch (bpp) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}
