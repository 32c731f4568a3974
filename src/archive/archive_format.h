// The layout of packed resource archives (.saf), shared by the readers and the writer.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "archive records are read in place as little-endian");

constexpr uint32_t kArchiveSectorSize = 2048;
constexpr uint8_t kArchiveFlagScrambled = 0x01;
// Header: flags, version, u16 entry count; version 6 adds the u32 name-pool size.
constexpr size_t kArchiveHeaderSize = 4;
constexpr size_t kArchive6HeaderSize = 8;

// Versions 3 and 4: 12-character names padded with spaces; bit 7 of the first byte marks a folder
// (versions 4 and up). For a folder, start is the first child's index and unpackedSize the count.
struct ArchiveEntry {
  char name[12];
  uint32_t start;         // sector, or first child
  uint32_t storedSize;    // bytes in the file
  uint32_t unpackedSize;  // 0 = stored as it is; or child count
};
// Version 5: 20-character names.
struct ArchiveEntry5 {
  char name[20];
  uint32_t start;
  uint32_t storedSize;
  uint32_t unpackedSize;
};
// Version 6: names in a pool of NUL-terminated strings; bit 31 of the offset marks a folder.
struct ArchiveEntry6 {
  uint32_t nameOffset;
  uint32_t start;
  uint32_t storedSize;
  uint32_t unpackedSize;
};
static_assert(sizeof(ArchiveEntry) == 24 && sizeof(ArchiveEntry5) == 32 && sizeof(ArchiveEntry6) == 16);

constexpr uint8_t kArchiveFolderBit = 0x80;
constexpr uint32_t kArchive6FolderBit = 0x80000000u;

// The last three fields sit at the same distance from the end of every record size.
constexpr size_t kArchiveRecordFieldsOffset(size_t recordSize) { return recordSize - 12; }

// Unscrambling, the same XOR both ways: record byte k gets (start + k), pool byte i gets (start - i),
// all modulo 256.
constexpr uint8_t kScrambleRecord24 = 0x5A;
constexpr uint8_t kScrambleRecord32 = 0xA3;
constexpr uint8_t kScrambleRecord16 = 0x3C;
constexpr uint8_t kScramblePool = 0xC7;

constexpr uint8_t ScrambleStartForRecord(size_t recordSize) {
  return recordSize == 24 ? kScrambleRecord24 : recordSize == 32 ? kScrambleRecord32 : kScrambleRecord16;
}

inline void ScrambleRecords(uint8_t* records, size_t count, size_t recordSize) {
  uint8_t start = ScrambleStartForRecord(recordSize);
  for (size_t r = 0; r < count; ++r)
    for (size_t k = 0; k < recordSize; ++k) records[r * recordSize + k] ^= static_cast<uint8_t>(start + k);
}

inline void ScramblePool(uint8_t* pool, size_t size) {
  for (size_t i = 0; i < size; ++i) pool[i] ^= static_cast<uint8_t>(kScramblePool - i);
}

// Entries larger than this are refused before anything is allocated.
constexpr uint64_t kArchiveMaxEntrySize = 256u << 20;
// zlib's deflate never packs more than this many bytes into one stored byte.
constexpr uint64_t kZlibMaxExpansion = 1032;
