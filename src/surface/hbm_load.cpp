// The program's own 16-bit image format: "HBM", i32 width, i32 height (negative: a top-down
// bitmap), a flag byte (0x10 the rows are zlib-compressed, 0x20 they are stored bottom row first),
// the compressed size at 16 when compressed, and rows of 16-bit pixels padded to 4 bytes from
// offset 16, or 20 when compressed.
#include <cstring>
#include <string>
#include <vector>

#include "archive/archive_format.h"
#include "archive/entry_inflate.h"
#include "surface/dib.h"
#include "surface/packed_dib.h"

namespace {

constexpr uint8_t kCompressed = 0x10;
constexpr uint8_t kBottomUp = 0x20;

int32_t I32At(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

}  // namespace

int Dib::LoadHbm(const void* file, size_t size) {
  const auto* p = static_cast<const uint8_t*>(file);
  if (!p || size < 16 || bpp_ != 16) return 0;
  const int32_t width = I32At(p + 4);
  const int32_t height = I32At(p + 8);
  const uint8_t flags = p[12];
  // A negative height makes a top-down bitmap, as in every DIB header.
  if (width <= 0 || height == 0 || height == INT32_MIN) return 0;
  const int32_t rows = height < 0 ? -height : height;
  size_t rowBytes = 0;
  if (!ImageFits(width, rows, 16, &rowBytes)) return 0;
  const size_t imageBytes = rowBytes * static_cast<size_t>(rows);

  const uint8_t* data = p + 16;
  size_t dataSize = size - 16;
  if (flags & kCompressed) {
    if (size < 20) return 0;
    const uint32_t packed = static_cast<uint32_t>(I32At(p + 16));
    data = p + 20;
    if (packed > size - 20) return 0;
    dataSize = packed;
    // No zlib stream inflates beyond this ratio: refuse before allocating for a picture it cannot fill.
    if (imageBytes / kZlibMaxExpansion > dataSize) return 0;
  } else if (dataSize < imageBytes) {
    return 0;
  }

  if (!Create(width, height)) return 0;
  // The file's row order against the bitmap's: reversed when they differ.
  const bool fileBottomUp = (flags & kBottomUp) != 0;
  const bool flip = (GetPitch() < 0) != fileBottomUp;
  uint8_t* bits = Bits();
  if (flags & kCompressed) {
    std::string message;
    if (!InflateEntry(data, dataSize, bits, imageBytes, &message)) return 0;
    if (flip) {
      std::vector<uint8_t> swap(rowBytes);
      for (int32_t i = 0; i < rows / 2; ++i) {
        uint8_t* a = bits + static_cast<size_t>(i) * rowBytes;
        uint8_t* b = bits + static_cast<size_t>(rows - 1 - i) * rowBytes;
        std::memcpy(swap.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, swap.data(), rowBytes);
      }
    }
  } else if (flip) {
    for (int32_t i = 0; i < rows; ++i)
      std::memcpy(bits + static_cast<size_t>(rows - 1 - i) * rowBytes, data + static_cast<size_t>(i) * rowBytes,
                  rowBytes);
  } else {
    std::memcpy(bits, data, imageBytes);
  }
  return 1;
}
