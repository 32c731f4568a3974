// The decoders' common output: one block holding a 40-byte header, its colour table and the pixel
// rows, bottom-up (the first row in the block is the bottom row of the image), each row padded with
// zeros to a multiple of 4 bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/bitmap_info.h"

// The largest picture a decoder makes: the side and pixel memory a bitmap may have.
inline constexpr int32_t kMaxImageSide = 32767;
inline constexpr size_t kMaxImageBytes = size_t{512} << 20;

class PackedDib {
 public:
  // A zeroed block for width x height pixels of bpp bits (bottom-up) with entries colour-table
  // entries; the header holds size 40, the sides, 1 plane, the depth and clrUsed = entries.
  // Nullopt for a side of 0 or less or above kMaxImageSide, a depth other than 1, 4, 8, 16, 24 or
  // 32, more than 256 entries or more than kMaxImageBytes of rows.
  static std::optional<PackedDib> Make(int32_t width, int32_t height, int bpp, uint32_t entries);

  BitmapInfoHeader Header() const { return ReadBitmapInfoHeader(block_.data()); }
  void SetHeader(const BitmapInfoHeader& header);
  RgbQuad* ColourTable() { return reinterpret_cast<RgbQuad*>(block_.data() + sizeof(BitmapInfoHeader)); }
  const RgbQuad* ColourTable() const {
    return reinterpret_cast<const RgbQuad*>(block_.data() + sizeof(BitmapInfoHeader));
  }
  // The rows as they lie in the block: Row(0) is the bottom row of the image.
  uint8_t* Bits() { return block_.data() + bitsOffset_; }
  const uint8_t* Bits() const { return block_.data() + bitsOffset_; }
  uint8_t* Row(int32_t memoryRow) { return Bits() + static_cast<size_t>(memoryRow) * stride_; }
  // Image row y counted from the top.
  uint8_t* TopRow(int32_t y) { return Row(height_ - 1 - y); }
  size_t Stride() const { return stride_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  const uint8_t* Data() const { return block_.data(); }
  size_t Size() const { return block_.size(); }

 private:
  PackedDib() = default;
  std::vector<uint8_t> block_;
  size_t bitsOffset_ = 0;
  size_t stride_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

// width x height pixels of bytesPerPixel bytes fit the image caps; the row stride is written out.
bool ImageFits(int64_t width, int64_t height, int64_t bitsPerPixel, size_t* stride = nullptr);

// A zeroed packed DIB of the depth rounded up to 1, 4, 8, 24 or 32 bits, with the default colour
// table of that depth (left zero), image size width * depth * height / 8 and 2834 pixels per metre.
std::optional<PackedDib> CreateGlobalDib(int bpp, int32_t height, int32_t width);

// Bytes of a header's colour table: a 40-byte header: clrUsed (its low 16 bits) * 4 when non-zero,
// else 8, 64 or 1024 for 1, 4 or 8 bits, else 0; any other header size is read as a 12-byte core
// header (its u16 bit count at offset 10): 6, 48 or 768 for 1, 4 or 8 bits, else 0.
uint32_t DibPaletteSize(const void* header);
