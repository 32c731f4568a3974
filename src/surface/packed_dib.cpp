/*
 * Sizes and builds the one-block bitmaps that decoders fill. Make has ImageFits check the sides
 * and work out the stride before anything is allocated, then writes the header into the block.
 * CreateGlobalDib goes through Make and afterwards rewrites some header fields, while
 * DibPaletteSize works from a bare header alone.
 */
#include "surface/packed_dib.h"

#include <cstring>

bool ImageFits(int64_t width, int64_t height, int64_t bitsPerPixel, size_t* stride) {
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) return false;
  const auto row = DibRowBytes(width, bitsPerPixel);
  if (!row) return false;
  // Both sides are below 2^15 and a row below 2^18 bytes: the product cannot overflow.
  if (*row * static_cast<size_t>(height) > kMaxImageBytes) return false;
  // Written on success alone: a refused size leaves the caller's value as it was.
  if (stride) *stride = *row;
  return true;
}

std::optional<PackedDib> PackedDib::Make(int32_t width, int32_t height, int bpp, uint32_t entries) {
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return std::nullopt;
  if (entries > 256) return std::nullopt;
  size_t stride = 0;
  if (!ImageFits(width, height, bpp, &stride)) return std::nullopt;
  PackedDib dib;
  dib.width_ = width;
  dib.height_ = height;
  dib.stride_ = stride;
  dib.bitsOffset_ = sizeof(BitmapInfoHeader) + entries * sizeof(RgbQuad);
  dib.block_.assign(dib.bitsOffset_ + stride * static_cast<size_t>(height), 0);
  BitmapInfoHeader h;
  h.width = width;
  h.height = height;
  h.bitCount = static_cast<uint16_t>(bpp);
  h.clrUsed = entries;
  dib.SetHeader(h);
  return dib;
}

void PackedDib::SetHeader(const BitmapInfoHeader& header) { std::memcpy(block_.data(), &header, sizeof header); }

std::optional<PackedDib> CreateGlobalDib(int bpp, int32_t height, int32_t width) {
  // Depths in between round up: 16 becomes 24, and anything above 24 becomes 32.
  const int b = bpp <= 1 ? 1 : bpp <= 4 ? 4 : bpp <= 8 ? 8 : bpp <= 24 ? 24 : 32;
  auto dib = PackedDib::Make(width, height, b, DefaultColourEntries(b));
  if (!dib) return std::nullopt;
  BitmapInfoHeader h = dib->Header();
  // Zero stands for the depth's default table, the same count Make has just reserved.
  h.clrUsed = 0;
  // Row padding is not counted: 3 x 2 pixels at 24 bits give 18, though the rows take 24 bytes.
  // The product needs 64 bits before the division.
  h.sizeImage = static_cast<uint32_t>(int64_t{width} * b * height / 8);
  h.xPelsPerMeter = 2834;
  h.yPelsPerMeter = 2834;
  dib->SetHeader(h);
  return dib;
}

uint32_t DibPaletteSize(const void* header) {
  uint32_t size;
  std::memcpy(&size, header, 4);
  if (size == sizeof(BitmapInfoHeader)) {
    const BitmapInfoHeader h = ReadBitmapInfoHeader(header);
    if (h.clrUsed != 0) return (h.clrUsed & 0xFFFF) * 4;
    return DefaultColourEntries(h.bitCount) * 4;
  }
  uint16_t bits;
  std::memcpy(&bits, static_cast<const uint8_t*>(header) + 10, 2);
  return DefaultColourEntries(bits) * 3;
}
