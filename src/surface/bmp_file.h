// BMP files in memory: the 14-byte file header ("BM", u32 file size, two u16 reserved, u32 offset of
// the bits), the bitmap header that follows it, the colour table and the rows. Bitmaps made from
// them, and the palettes built from their colour tables.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/bitmap_info.h"

class Archive;
class DibSection;

inline constexpr size_t kBmpFileHeaderSize = 14;

struct BmpFileInfo {
  BitmapInfoHeader header;
  size_t headerOffset = kBmpFileHeaderSize;  // where the bitmap header starts in the file
  size_t tableEnd = 0;                       // offset of the first byte after the colour table
  size_t bitsOffset = 0;                     // offset of the rows in the file
  size_t rowBytes = 0;
  size_t imageBytes = 0;
};

// The file's layout, or nullopt for a file whose rows this system cannot read as they are: not "BM",
// a core (12-byte) or truncated header, sides of 0 or less or above the image caps, a depth other
// than 1, 4, 8, 16, 24 or 32, run-length or other compressions, bit-field masks other than the plain
// layout, more than 256 colour-table entries, or a bits offset inside the headers or rows that run
// past the end of the file.
std::optional<BmpFileInfo> BmpInfoFromFile(const void* file, size_t size);

// The first pixel row of a BMP file or a packed DIB: every leading "BM" file header skipped, then the
// 40-byte header and the colour table. Null when that lies past size.
const uint8_t* BmpBits(const void* fileOrDib, size_t size);

// A bitmap holding a copy of the file's rows. Null for a file BmpInfoFromFile refuses.
struct BmpDibSection {
  std::unique_ptr<DibSection> bitmap;
  size_t rowBytes = 0;
  uint8_t* bits = nullptr;
};
BmpDibSection DibSectionFromBmp(const void* file, size_t size);
// Both forms are a DIB section here: the screen has no device-dependent bitmaps of its own.
std::unique_ptr<DibSection> BitmapFromBmp(const void* file, size_t size, bool asDibSection);
// The archive entry as a bitmap, or null when it is not a BMP file that can be read. Throws the
// archive's error for a missing entry.
std::unique_ptr<DibSection> LoadArchiveBitmap(Archive* archive, std::string_view name, bool asDibSection);

// A palette entry: red, green, blue, flags.
struct PaletteEntry {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t flags = 0;
};
inline constexpr uint8_t PC_NOCOLLAPSE = 0x40;

// Entries first .. first + count - 1 take the colours of the colour table's entries of the same index
// (entries the table lacks, and those past 255, are left alone); then entries 0-9 and 246-255 are
// flagged PC_NOCOLLAPSE and 10-245 cleared. False, with nothing changed, for unreadable input.
bool PaletteFromBmp(const void* file, size_t size, PaletteEntry* out, int first, int count);
bool PaletteFromDib(const void* dib, size_t size, PaletteEntry* out, int first, int count);
