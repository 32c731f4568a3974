// The archive factory, the shared operations and the helpers every other piece reads entries with.
#include <cstdint>
#include <string>

#include "archive/archive.h"
#include "archive/archive_dir.h"
#include "archive/archive_format.h"
#include "archive/packed_archive.h"
#include "base/debug.h"
#include "base/error.h"
#include "platform/sjis.h"

// Seeking by 0 answers the position without moving it; a negative result, from a failed seek,
// becomes 0.
int64_t Archive::Tell() { return file_.IsValid() ? std::max<int64_t>(file_.Seek(0, SEEK_CUR), 0) : 0; }

int64_t Archive::Read(void* buffer, size_t size) {
  if (!file_) return 0;
  // A failed read counts as 0 bytes, so callers see it the same as the end of the file.
  return std::max<int64_t>(file_.Read(buffer, size), 0);
}

int64_t Archive::ReadCurrent(void* buffer, size_t size) { return Read(buffer, size); }

Archive* OpenArchive(std::string_view path) {
  File probe = File::OpenRead(path);
  if (!probe) return nullptr;
  uint8_t header[kArchiveHeaderSize];
  bool read = probe.ReadAt(header, sizeof header, 0) == static_cast<int64_t>(sizeof header);
  probe.Close();
  if (!read) return nullptr;
  Archive* archive;
  // Byte 1 holds the version; an unknown one returns before any object exists to release.
  switch (header[1]) {
    case 3: archive = Archive3::Create(); break;
    case 4: archive = Archive4::Create(); break;
    case 5: archive = Archive5::Create(); break;
    case 6: archive = Archive6::Create(); break;
    default: return nullptr;
  }
  // An Open that answers false and one that throws both have to release the new object here, as
  // the caller never gets a pointer to it.
  try {
    if (archive->Open(path)) return archive;
  } catch (...) {
    archive->Release();
    throw;
  }
  archive->Release();
  return nullptr;
}

Archive* ArchiveOpenDirectory(std::optional<std::string_view> folder) {
  Archive* archive = ArchiveDir::Create();
  if (folder) archive->Open(*folder);
  return archive;
}

File* ArchiveGetHandle(Archive* archive) { return archive->GetHandle(); }

int64_t ArchiveTell(Archive* archive) { return archive->Tell(); }

std::optional<std::string> ArchiveGetBaseDir(Archive* archive) {
  int32_t count = 0;
  // A packed archive answers its record array here and so has no folder; a folder archive answers
  // null.
  if (archive->GetDirectory(&count)) return std::nullopt;
  const std::string* folder = archive->FolderPath();
  return folder ? std::optional<std::string>(*folder) : std::nullopt;
}

int32_t ArchiveClose(Archive* archive) {
  if (!archive) return 0;
  archive->Close();
  return archive->Release();
}

// The test goes through SelectEntry and EndEntry, so it drops the entry that was current: asking
// for a name between two reads of another entry loses that entry.
bool ArchiveExists(Archive* archive, std::string_view name) {
  if (!archive->SelectEntry(name)) return false;
  archive->EndEntry();
  return true;
}

bool ArchiveFindName(Archive* archive, std::string_view name, std::string* copy) {
  bool found = ArchiveExists(archive, name);
  // SjisFind rather than a byte search, because in CP932 the byte of '\' can also be the second
  // half of a two-byte character.
  if (copy &&
      (found || SjisFind(name, '/') != std::string_view::npos || SjisFind(name, '\\') != std::string_view::npos))
    copy->assign(name);
  return found;
}

uint64_t ArchiveGetSize(Archive* archive, std::string_view name) {
  if (!archive->SelectEntry(name)) return 0;
  uint64_t unpacked = archive->GetEntryUnpackedSize();
  // An unpacked size of 0 marks an entry stored as it is: sizes 300 stored and 1000 unpacked
  // answer 1000, 300 and 0 answer 300.
  return unpacked != 0 ? unpacked : archive->GetEntrySize();
}

void ArchiveEndEntry(Archive* archive) { archive->EndEntry(); }

int64_t ArchiveReadCurrent(Archive* archive, void* buffer, size_t size) { return archive->ReadCurrent(buffer, size); }

const void* ArchiveGetDirectory(Archive* archive, int32_t* count) { return archive->GetDirectory(count); }

namespace {
[[noreturn]] void ThrowNotFound(std::string_view name) {
  // The name is a view that need not end in NUL, so a string is built for %s, cut at the first
  // NUL.
  ThrowException("archive", __LINE__, 0, "File not found '%s'.", std::string(name.substr(0, name.find('\0'))).c_str());
}

// Reads the whole entry into a buffer with extra bytes after it.
template <typename Byte>
std::vector<Byte> LoadEntry(Archive* archive, std::string_view name, size_t extra) {
  if (!archive->SelectEntry(name)) ThrowNotFound(name);
  uint64_t unpacked = archive->GetEntryUnpackedSize();
  uint64_t n = unpacked != 0 ? unpacked : archive->GetEntrySize();
  if (n == 0) {
    // Counted as missing, but an author looking for the file finds it there: say why.
    archive->EndEntry();
    DebugPrintf("'%s' is empty (an empty file counts as missing).\n", std::string(name).c_str());
    ThrowNotFound(name);
  }
  // Checked before the buffer is allocated, so a damaged record cannot ask for gigabytes; exactly
  // 256 MB still passes.
  if (n > kArchiveMaxEntrySize) {
    archive->EndEntry();
    ThrowException("archive", __LINE__, 0, "File too large '%s'.", std::string(name).c_str());
  }
  std::vector<Byte> buffer(static_cast<size_t>(n) + extra);
  if (unpacked != 0) {
    archive->ReadDecode(buffer.data());
  } else if (archive->Read(buffer.data(), static_cast<size_t>(n)) != static_cast<int64_t>(n)) {
    // The file got shorter than its record or its size says.
    archive->EndEntry();
    ThrowNotFound(name);
  }
  archive->EndEntry();
  return buffer;
}
}  // namespace

std::vector<uint8_t> ArchiveLoad(Archive* archive, std::string_view name) {
  return LoadEntry<uint8_t>(archive, name, 0);
}

std::vector<char> ArchiveLoadText(Archive* archive, std::string_view name) {
  return LoadEntry<char>(archive, name, 1);  // the extra byte is already 0
}
