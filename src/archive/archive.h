// Resource archives: one reference-counted interface over the packed .saf files of every version
// and over plain folders, the factory that picks the class from a file's header, and the helpers
// through which the rest of the system reads entries.
//
// An archive keeps one file position and one current entry and has no lock: use it from one
// thread at a time. Names are CP932.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ref_counted.h"
#include "platform/file.h"
#include "platform/file_view.h"

class Archive : public RefCounted {
 public:
  // Opens the archive file (or, for a folder, keeps the folder path). Throws "ArchiveOpen: File not
  // found" when the file cannot be opened; answers false when its header or directory does not
  // hold together.
  virtual bool Open(std::string_view path) = 0;
  virtual void Close() = 0;
  // Byte position of the file (a folder: of the open entry file, 0 when none).
  virtual int64_t Tell();
  // The archive file, or for a folder the open entry file; invalid when none.
  File* GetHandle() { return &file_; }

  // Index of the record that name denotes, or -1.
  virtual int32_t FindEntry(std::string_view name) const = 0;
  // A view over the entry's stored bytes, or null when missing or empty.
  virtual std::unique_ptr<FileView> MapEntry(std::string_view name) = 0;
  // Makes the entry current and moves the file position to its first byte; false when missing
  // (or its record is unusable), which leaves no entry current.
  virtual bool SelectEntry(std::string_view name) = 0;
  virtual void EndEntry() = 0;
  // Stored bytes of the current entry; 0 when none.
  virtual uint64_t GetEntrySize() const = 0;
  // Unpacked size of the current entry; 0 when stored as it is, or when none.
  virtual uint64_t GetEntryUnpackedSize() const = 0;
  // Inflates the current entry into buffer, which holds GetEntryUnpackedSize() bytes. Throws the
  // version's inflate error for data that does not inflate to exactly that many bytes.
  virtual void ReadDecode(void* buffer) = 0;
  // Reads up to size bytes at the file position; answers the count read.
  virtual int64_t Read(void* buffer, size_t size);
  // Reads up to size bytes of the current entry at the file position, as unpacked data: a stored
  // entry (or none) as Read does; a compressed one is inflated once into memory, kept until the
  // entry ends, and served from the file position's offset into the entry. Never writes past size
  // bytes. Answers the count and advances the file position by it. Throws the inflate error.
  virtual int64_t ReadCurrent(void* buffer, size_t size);
  // The stored bytes of the named entry or of record index, at most size of them (0 = all),
  // without decoding; nullopt when missing.
  virtual std::optional<std::vector<uint8_t>> ReadEntryByName(std::string_view name, size_t size) = 0;
  virtual std::optional<std::vector<uint8_t>> ReadEntry(int32_t record, size_t size) = 0;
  // Moves in 2048-byte sectors relative to the current entry; whence 0 from its start, 1 forward.
  virtual int64_t SeekSector(int64_t sectors, int whence) = 0;
  // The record array and its count; null and 0 for a folder.
  virtual const void* GetDirectory(int32_t* count) const = 0;
  // The current record, or null.
  virtual const void* GetCurrentEntry() const = 0;
  // Writes the entry, decoded, to a new file: 0 written, 1 name not found, 2 output cannot be
  // created, 3 decoding failed (the output is deleted). The file position is kept.
  virtual int ExtractFile(std::string_view name, std::string_view outputPath) = 0;
  // The folder of a folder archive; null for a packed one.
  virtual const std::string* FolderPath() const { return nullptr; }

 protected:
  int32_t entryCount_ = 0;
  int32_t currentEntry_ = -1;
  File file_;
};

// A packed archive by the version in its header, opened; null when the file cannot be opened, has
// an unknown version or a header or directory that does not hold together.
Archive* OpenArchive(std::string_view path);
// A folder archive, opened on folder when one is given.
Archive* ArchiveOpenDirectory(std::optional<std::string_view> folder);

File* ArchiveGetHandle(Archive* archive);
int64_t ArchiveTell(Archive* archive);
// Null for a packed archive, else the folder path.
std::optional<std::string> ArchiveGetBaseDir(Archive* archive);
// Close, then release; answers the release's count (0 for a null archive).
int32_t ArchiveClose(Archive* archive);
bool ArchiveExists(Archive* archive, std::string_view name);
// ArchiveExists; the name is copied out when found, and also when it is missing but holds a
// folder separator.
bool ArchiveFindName(Archive* archive, std::string_view name, std::string* copy);
// Selects the entry (it stays selected) and answers its unpacked size, or its stored size when it
// is stored as it is; 0 when missing.
uint64_t ArchiveGetSize(Archive* archive, std::string_view name);
void ArchiveEndEntry(Archive* archive);
// Reads at most size bytes of the current entry at the file position, inflated when compressed;
// answers the count.
int64_t ArchiveReadCurrent(Archive* archive, void* buffer, size_t size);
const void* ArchiveGetDirectory(Archive* archive, int32_t* count);
// The whole entry, inflated. Throws "File not found '%s'." for a missing or empty entry.
std::vector<uint8_t> ArchiveLoad(Archive* archive, std::string_view name);
// The same with a NUL byte appended (the size counts it).
std::vector<char> ArchiveLoadText(Archive* archive, std::string_view name);
