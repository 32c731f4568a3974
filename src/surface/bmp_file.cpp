/*
 * Reads BMP images held in memory and copies them into DIB sections or palettes. BmpInfoFromFile
 * checks the headers, colour table and pixel range against the size, and both the bitmap path and
 * PaletteFromBmp go on only if it succeeds. PaletteFromDib and BmpBits also take a DIB without a
 * file header, so they make their own bounds checks. Bad input gives a null, empty or false
 * result.
 */
#include "surface/bmp_file.h"

#include <cstring>
#include <vector>

#include "archive/archive.h"
#include "platform/dib_section.h"
#include "surface/packed_dib.h"

namespace {

// Copied because header fields need not be aligned: the pixel offset sits at byte 10 of the file.
uint32_t U32At(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

constexpr uint32_t kBitFields = 3;

// The bit-field masks say the plain layout: 5-5-5 for 16 bits, 8-8-8 for 32.
bool PlainMasks(const uint8_t* masks, int bpp) {
  const uint32_t r = U32At(masks), g = U32At(masks + 4), b = U32At(masks + 8);
  if (bpp == 16) return r == 0x7C00 && g == 0x03E0 && b == 0x001F;
  return r == 0xFF0000 && g == 0xFF00 && b == 0xFF;
}

// End of the colour table (and masks) of a packed DIB of size bytes; false when it runs past.
bool TableExtent(size_t size, const BitmapInfoHeader& h, size_t masks, size_t* end) {
  // A count of 0 stands for the depth's default. A 40-byte header with 256 entries and no masks
  // ends at 40 + 256 * 4 = 1064.
  const uint64_t entries = h.clrUsed != 0 ? h.clrUsed : DefaultColourEntries(h.bitCount);
  if (entries > 256) return false;
  // Summed in 64 bits, so a huge header size fails the test below and does not wrap.
  const uint64_t e = uint64_t{h.size} + masks + entries * sizeof(RgbQuad);
  if (e > size) return false;
  *end = static_cast<size_t>(e);
  return true;
}

bool FillPalette(const uint8_t* dib, size_t size, PaletteEntry* out, int first, int count) {
  if (!dib || !out || size < sizeof(BitmapInfoHeader) || first < 0 || count < 0) return false;
  const BitmapInfoHeader h = ReadBitmapInfoHeader(dib);
  size_t end = 0;
  if (h.size < sizeof(BitmapInfoHeader) || !TableExtent(size, h, 0, &end)) return false;
  const int entries = static_cast<int>((end - h.size) / sizeof(RgbQuad));
  for (int i = first; i < first + count && i < 256; ++i) {
    // Colours past the end of the file's table keep what the caller had in them.
    if (i >= entries) continue;
    RgbQuad q;
    std::memcpy(&q, dib + h.size + static_cast<size_t>(i) * sizeof q, sizeof q);
    out[i].red = q.red;
    out[i].green = q.green;
    out[i].blue = q.blue;
  }
  // Flags are written for all 256 entries, so out must have room for them whatever first and count
  // say. The marked entries are 0-9 and 246-255, where Windows keeps its static colours.
  for (int i = 0; i < 256; ++i) out[i].flags = (i < 10 || i >= 246) ? PC_NOCOLLAPSE : 0;
  return true;
}

}  // namespace

std::optional<BmpFileInfo> BmpInfoFromFile(const void* file, size_t size) {
  const auto* p = static_cast<const uint8_t*>(file);
  // The size test comes first, so the header read below stays inside the file.
  if (!p || size < kBmpFileHeaderSize + sizeof(BitmapInfoHeader) || p[0] != 'B' || p[1] != 'M') return std::nullopt;
  BmpFileInfo info;
  const BitmapInfoHeader& h = info.header = ReadBitmapInfoHeader(p + kBmpFileHeaderSize);
  if (h.size < sizeof(BitmapInfoHeader) || h.size > size - kBmpFileHeaderSize) return std::nullopt;
  const int bpp = h.bitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return std::nullopt;
  if (h.height == INT32_MIN) return std::nullopt;
  // A negative height means rows stored top down; the row count is its magnitude.
  const int64_t rows = h.height < 0 ? -int64_t{h.height} : h.height;
  if (!ImageFits(h.width, rows, bpp, &info.rowBytes)) return std::nullopt;

  // A 40-byte header keeps its bit-field masks after it; the later headers hold them inside.
  size_t masks = 0;
  if (h.compression == kBitFields) {
    if (bpp != 16 && bpp != 32) return std::nullopt;
    masks = h.size == sizeof(BitmapInfoHeader) ? 12 : 0;
    // Masks start 40 bytes into the DIB in both layouts, so one offset serves, 14 + 40 = 54.
    const size_t at = kBmpFileHeaderSize + sizeof(BitmapInfoHeader);
    if (size < at + 12 || !PlainMasks(p + at, bpp)) return std::nullopt;
  } else if (h.compression != 0) {
    return std::nullopt;
  }
  size_t tableEnd = 0;
  if (!TableExtent(size - kBmpFileHeaderSize, h, masks, &tableEnd)) return std::nullopt;
  info.tableEnd = kBmpFileHeaderSize + tableEnd;
  info.bitsOffset = U32At(p + 10);
  info.imageBytes = info.rowBytes * static_cast<size_t>(rows);
  // The offset is compared with the size before the subtraction, which is unsigned and would wrap
  // for an offset past the end. Pixels may not overlap the colour table.
  if (info.bitsOffset < info.tableEnd || info.bitsOffset > size || size - info.bitsOffset < info.imageBytes)
    return std::nullopt;
  return info;
}

const uint8_t* BmpBits(const void* fileOrDib, size_t size) {
  const auto* p = static_cast<const uint8_t*>(fileOrDib);
  if (!p) return nullptr;
  // Skips file headers until a DIB is reached; one passed in without a file header goes straight
  // through.
  while (size >= kBmpFileHeaderSize && p[0] == 'B' && p[1] == 'M') {
    p += kBmpFileHeaderSize;
    size -= kBmpFileHeaderSize;
  }
  if (size < sizeof(BitmapInfoHeader)) return nullptr;
  const BitmapInfoHeader h = ReadBitmapInfoHeader(p);
  const uint64_t entries = h.clrUsed != 0 ? h.clrUsed : DefaultColourEntries(h.bitCount);
  const uint64_t offset = sizeof(BitmapInfoHeader) + entries * sizeof(RgbQuad);
  // Only the start of the bits is checked; how many bytes of pixels follow is for the caller to
  // check.
  return offset <= size ? p + offset : nullptr;
}

BmpDibSection DibSectionFromBmp(const void* file, size_t size) {
  BmpDibSection out;
  const auto info = BmpInfoFromFile(file, size);
  if (!info) return out;
  BitmapInfoHeader h = info->header;
  // The section gets a plain 40-byte header. Clearing the compression loses nothing, because only
  // masks equal to the plain layout were accepted.
  h.size = sizeof(BitmapInfoHeader);
  h.compression = 0;
  out.bitmap = DibSection::Create(h);
  if (!out.bitmap) return out;
  // The header keeps its height with the sign, so rows go over in file order without a flip.
  std::memcpy(out.bitmap->Bits(), static_cast<const uint8_t*>(file) + info->bitsOffset, info->imageBytes);
  out.rowBytes = info->rowBytes;
  // Points into the bitmap, so it is valid only while that bitmap lives.
  out.bits = out.bitmap->Bits();
  return out;
}

// The last argument changes nothing: the result is a DIB section either way, and null for a file
// that was refused.
std::unique_ptr<DibSection> BitmapFromBmp(const void* file, size_t size, bool /*asDibSection*/) {
  return DibSectionFromBmp(file, size).bitmap;
}

std::unique_ptr<DibSection> LoadArchiveBitmap(Archive* archive, std::string_view name, bool asDibSection) {
  // The file's bytes are freed on return; the bitmap has its own copy of the pixels.
  const std::vector<uint8_t> bytes = ArchiveLoad(archive, name);
  return BitmapFromBmp(bytes.data(), bytes.size(), asDibSection);
}

bool PaletteFromBmp(const void* file, size_t size, PaletteEntry* out, int first, int count) {
  // The whole file must be valid, pixels included, though only the colour table is read.
  if (!BmpInfoFromFile(file, size)) return false;
  return FillPalette(static_cast<const uint8_t*>(file) + kBmpFileHeaderSize, size - kBmpFileHeaderSize, out, first,
                     count);
}

// Takes a DIB that starts at its info header; its pixels are not checked.
bool PaletteFromDib(const void* dib, size_t size, PaletteEntry* out, int first, int count) {
  return FillPalette(static_cast<const uint8_t*>(dib), size, out, first, count);
}
