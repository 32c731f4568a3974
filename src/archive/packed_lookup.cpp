// How each packed version matches a query against its records' names.
#include <cstring>
#include <string>

#include "archive/packed_archive.h"
#include "platform/sjis.h"

namespace {
// The query as a C string would hold it.
std::string_view UpToNul(std::string_view s) { return s.substr(0, s.find('\0')); }

// The text left-aligned and padded with spaces to at least width characters ("%-*s").
std::string PadToWidth(std::string_view text, size_t width) {
  std::string padded(text);
  if (padded.size() < width) padded.resize(width, ' ');
  return padded;
}
}  // namespace

int32_t Archive3::FindEntry(std::string_view name) const {
  constexpr size_t kWidth = sizeof(ArchiveEntry::name);
  std::string query = PadToWidth(UpToNul(name), kWidth);
  std::string_view key(query.data(), kWidth);
  for (int32_t i = 0; i < entryCount_; ++i) {
    std::string_view recordName(reinterpret_cast<const char*>(Record(i)), kWidth);
    if (SjisEqualNoCase(recordName, key)) return i;
  }
  return -1;
}

bool ArchiveFixedNames::ChildMatches(int32_t index, std::string_view component, bool folder) const {
  char name[sizeof(ArchiveEntry5::name)];
  std::memcpy(name, Record(index), width_);
  // Walking folders, any child may match: the folder bit is cleared before comparing. A file name
  // keeps it, so it never matches a folder.
  if (folder) name[0] = static_cast<char>(name[0] & ~kArchiveFolderBit);
  std::string query = PadToWidth(component, width_);
  return SjisEqualNoCase(std::string_view(name, width_), std::string_view(query.data(), width_));
}

bool Archive6::ChildMatches(int32_t index, std::string_view component, bool) const {
  uint32_t offset;
  std::memcpy(&offset, Record(index), sizeof offset);
  const char* name = PoolName(offset);
  return name && SjisEqualNoCase(name, component);
}
