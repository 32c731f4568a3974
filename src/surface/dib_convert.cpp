// Packed DIBs (decoder output, BMP contents) into 16- and 32-bit bitmaps.
#include <array>
#include <cstring>

#include "surface/dib.h"
#include "surface/pixel_format.h"

namespace {

// What the conversion reads of a packed DIB, every part checked to lie inside the given bytes.
struct SourceView {
  int32_t width = 0;
  int32_t rows = 0;
  bool topDown = false;
  int bpp = 0;
  size_t stride = 0;
  const uint8_t* bits = nullptr;
  std::array<RgbQuad, 256> palette{};  // entries the table lacks stay black
};

// Fills v from the block; on false v may be half filled and must not be used. Even when the rows
// are given apart, the whole colour table must lie inside the block.
bool ViewSource(const void* block, size_t blockSize, const void* bits, size_t bitsSize, SourceView& v) {
  if (!block || blockSize < sizeof(BitmapInfoHeader)) return false;
  const BitmapInfoHeader h = ReadBitmapInfoHeader(block);
  if (h.size < sizeof(BitmapInfoHeader) || h.size > blockSize) return false;
  // Run-length and embedded-image compressions are not row data; bit-field masks are read as the plain layout.
  if (h.compression != 0 && h.compression != 3) return false;
  v.bpp = h.bitCount;
  if (v.bpp != 1 && v.bpp != 4 && v.bpp != 8 && v.bpp != 16 && v.bpp != 24 && v.bpp != 32) return false;
  if (h.width <= 0 || h.height == 0 || h.height == INT32_MIN) return false;
  v.width = h.width;
  v.topDown = h.height < 0;
  v.rows = v.topDown ? -h.height : h.height;

  const uint64_t entries = h.clrUsed != 0 ? h.clrUsed : DefaultColourEntries(v.bpp);
  // Formed in 64 bits so that a huge clrUsed cannot wrap. A 40-byte header with clrUsed 16 ends
  // its table at 40 + 16 * 4 = 104.
  const uint64_t tableEnd = uint64_t{h.size} + entries * sizeof(RgbQuad);
  if (tableEnd > blockSize) return false;
  const auto* base = static_cast<const uint8_t*>(block);
  // A longer table is accepted: the first 256 entries are kept, as many as an 8-bit index can
  // reach, and the rows still start after the full table.
  std::memcpy(v.palette.data(), base + h.size, std::min<uint64_t>(entries, 256) * sizeof(RgbQuad));

  const auto stride = DibRowBytes(v.width, v.bpp);
  if (!stride) return false;
  v.stride = *stride;
  size_t available = bitsSize;
  if (!bits) {
    bits = base + tableEnd;
    available = blockSize - static_cast<size_t>(tableEnd);
  }
  // This one test covers each later row read, since SourceRow and the pixel readers check nothing.
  if (uint64_t{v.stride} * static_cast<uint64_t>(v.rows) > available) return false;
  v.bits = static_cast<const uint8_t*>(bits);
  return true;
}

// Row y of the image (0 = top).
const uint8_t* SourceRow(const SourceView& v, int32_t y) {
  const size_t memoryRow = static_cast<size_t>(v.topDown ? y : v.rows - 1 - y);
  return v.bits + memoryRow * v.stride;
}

// Palette index of pixel x of a 1-, 4- or 8-bit row (leftmost pixel in the high bits).
uint8_t IndexAt(const uint8_t* row, int bpp, int32_t x) {
  switch (bpp) {
    // Pixel 10 is in byte 1, shifted right by 7 - 2 = 5.
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    // Even pixels use the high half of the byte, odd ones the low half: pixel 3 is the low half of
    // byte 1.
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
    default: return row[x];
  }
}

uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint16_t To16(const SourceView& v, const uint8_t* row, int32_t x) {
  switch (v.bpp) {
    case 16: return Read16(row + x * 2);
    case 24: return Pack555(row[x * 3], row[x * 3 + 1], row[x * 3 + 2]);
    case 32: {
      const uint8_t* p = row + x * 4;
      // A fourth byte of 0 in the source means fully transparent, which a 16-bit pixel marks with
      // bit 15; any other value leaves that mark out.
      return static_cast<uint16_t>(Pack555(p[0], p[1], p[2]) | (p[3] == 0 ? 0x8000 : 0));
    }
    default: {
      const RgbQuad& e = v.palette[IndexAt(row, v.bpp, x)];
      return Pack555(e.blue, e.green, e.red);
    }
  }
}

uint32_t To32(const SourceView& v, const uint8_t* row, int32_t x) {
  switch (v.bpp) {
    case 16: {
      const uint16_t c = Read16(row + x * 2);
      return Pack8888(Widen5(c & 31), Widen5((c >> 5) & 31), Widen5((c >> 10) & 31), (c & 0x8000) ? 255 : 0);
    }
    case 24: return Pack8888(row[x * 3], row[x * 3 + 1], row[x * 3 + 2], 0);
    case 32: {
      uint32_t p;
      std::memcpy(&p, row + x * 4, 4);
      // The source's fourth byte is opacity and the result's is transparency, so it is inverted:
      // 255 becomes 0 and 0x80 becomes 0x7F. The colours are unchanged.
      return p ^ 0xFF000000u;
    }
    default: {
      const RgbQuad& e = v.palette[IndexAt(row, v.bpp, x)];
      return Pack8888(e.blue, e.green, e.red, 0);
    }
  }
}

}  // namespace

// Checks the source and the depth before Create, so a refusal there leaves the current picture
// alone. Create frees the old header and pixels before the rows are read, so the source must not
// lie in this object's own memory.
template <int kDepth>
int Dib::ConvertFrom(const void* block, size_t blockSize, const void* bits, size_t bitsSize) {
  SourceView v;
  if (!ViewSource(block, blockSize, bits, bitsSize, v)) return 0;
  if (bpp_ != kDepth) return 0;  // the pixels written must be those of the bitmap's own depth
  if (!Create(v.width, v.rows)) return 0;
  // Create got a positive height, so the rows are bottom-up and the pitch is negative: 3 rows of
  // stride 8 are written at offsets 16, 8 and 0.
  uint8_t* target = PixelAddress(0, 0);
  const ptrdiff_t pitch = GetPitch();
  for (int32_t y = 0; y < v.rows; ++y, target += pitch) {
    const uint8_t* row = SourceRow(v, y);
    if constexpr (kDepth == 16) {
      if (v.bpp == 16) {
        std::memcpy(target, row, static_cast<size_t>(v.width) * 2);
        continue;
      }
      for (int32_t x = 0; x < v.width; ++x) {
        const uint16_t p = To16(v, row, x);
        std::memcpy(target + x * 2, &p, 2);
      }
    } else if (v.bpp == 24) {
      // The decoders' common output: one tight loop instead of a depth switch per pixel.
      for (int32_t x = 0; x < v.width; ++x) {
        const uint32_t p = Pack8888(row[x * 3], row[x * 3 + 1], row[x * 3 + 2], 0);
        std::memcpy(target + x * 4, &p, 4);
      }
    } else if (v.bpp == 32) {
      for (int32_t x = 0; x < v.width; ++x) {
        uint32_t p;
        std::memcpy(&p, row + x * 4, 4);
        p ^= 0xFF000000u;
        std::memcpy(target + x * 4, &p, 4);
      }
    } else {
      for (int32_t x = 0; x < v.width; ++x) {
        const uint32_t p = To32(v, row, x);
        std::memcpy(target + x * 4, &p, 4);
      }
    }
  }
  return 1;
}

// The template's body is in this source file, so both depths are instantiated here, behind plain
// methods that other sources can link to.
int Dib::ConvertTo16(const void* block, size_t blockSize, const void* bits, size_t bitsSize) {
  return ConvertFrom<16>(block, blockSize, bits, bitsSize);
}

int Dib::ConvertTo32(const void* block, size_t blockSize, const void* bits, size_t bitsSize) {
  return ConvertFrom<32>(block, blockSize, bits, bitsSize);
}
