// Fuzzes opening packed archives and looking up and reading their entries, and the LZSS decoder.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_listing.h"
#include "archive/lzss.h"
#include "base/error.h"

namespace {
// The process id in the name keeps fuzzers running side by side from overwriting each other's
// file.
const std::string& ScratchPath() {
  static const std::string path = "/tmp/archive_fuzz_" + std::to_string(::getpid()) + ".saf";
  // Registered after the path, so it runs before the path is destroyed.
  static const bool removed = std::atexit([] { ::unlink(path.c_str()); }) == 0;
  (void)removed;
  return path;
}

// Reads one entry in four ways. The first two have their own try blocks, so an entry refused by
// one is still given to the other; MapEntry and ReadEntryByName run outside them, so an exception
// from either ends the run.
void Exercise(Archive* archive, const std::string& name) {
  try {
    std::vector<uint8_t> data = ArchiveLoad(archive, name);
    (void)data;
  } catch (const ExceptionHandle&) {
  }
  try {
    uint64_t size = ArchiveGetSize(archive, name);
    int64_t start = ArchiveTell(archive);
    uint8_t buffer[61];
    // Seeks before each 61-byte read and stops at 4096, so an entry claiming a huge size costs at
    // most 68 reads.
    for (uint64_t position = 0; position < size && position < 4096; position += sizeof buffer) {
      ArchiveGetHandle(archive)->Seek(start + static_cast<int64_t>(position), SEEK_SET);
      if (ArchiveReadCurrent(archive, buffer, sizeof buffer) <= 0) break;
    }
    ArchiveEndEntry(archive);
  } catch (const ExceptionHandle&) {
  }
  auto view = archive->MapEntry(name);
  auto raw = archive->ReadEntryByName(name, 0);
  (void)view;
  (void)raw;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out(8192);
  // The decoder gets the raw input directly, whether or not it opens as an archive.
  LzssDecode(out.data(), out.size(), data, size);

  std::FILE* file = std::fopen(ScratchPath().c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  // Closing flushes the bytes to disk before OpenArchive reads them by path.
  std::fclose(file);
  Archive* archive = nullptr;
  try {
    archive = OpenArchive(ScratchPath());
  } catch (const ExceptionHandle&) {
  }
  if (!archive) return 0;
  static const char* const kNames[] = {
      "a", "a.bin", "bg/x.png", "BG\\SUB\\X.PNG", "/x", "DATA/x", "C:a", "", "abcdefghijklmnopqrstuvwxyz"};
  for (const char* name : kNames) Exercise(archive, name);
  int listed = 0;
  for (const ArchiveListing& entry : ListArchiveEntries(archive)) {
    // Caps the work for an input that lists very many entries.
    if (++listed > 64) break;
    Exercise(archive, entry.name);
  }
  ArchiveClose(archive);
  return 0;
}
