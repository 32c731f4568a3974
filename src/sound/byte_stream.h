// Byte streams: where a sound source reads its encoded bytes (a file, an archive entry, memory).
#pragma once
#include <cstdint>
#include <vector>

#include "base/ref_counted.h"
#include "platform/file.h"

class Archive;

class ByteStream : public RefCounted {
 public:
  // 1 ok, 0 failure. The name is CP932.
  virtual int Open(const char* name) = 0;
  virtual int Close() = 0;
  // Bytes read, 0 at the end or on failure.
  virtual uint32_t Read(void* buffer, uint32_t n) = 0;
  // whence 0 from the start, 1 from the current position, 2 from the end; answers the new
  // position, or -1 when the seek is refused (the position then stays).
  virtual int64_t Seek(int64_t offset, int whence) = 0;
  virtual int64_t Tell() = 0;
  virtual uint64_t GetSize() = 0;
};

// A plain file.
class FileStream : public ByteStream {
 public:
  int Open(const char* name) override;
  int Close() override;
  uint32_t Read(void* buffer, uint32_t n) override;
  int64_t Seek(int64_t offset, int whence) override;
  int64_t Tell() override;
  uint64_t GetSize() override;

 private:
  File file_;
  uint64_t size_ = 0;
};

// Bytes held in memory (a decoded archive entry; fuzzing). Open does nothing and succeeds.
class MemoryByteStream : public ByteStream {
 public:
  explicit MemoryByteStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  int Open(const char*) override { return 1; }
  int Close() override { return 1; }
  uint32_t Read(void* buffer, uint32_t n) override;
  int64_t Seek(int64_t offset, int whence) override;
  int64_t Tell() override { return static_cast<int64_t>(position_); }
  uint64_t GetSize() override { return bytes_.size(); }

 private:
  std::vector<uint8_t> bytes_;
  uint64_t position_ = 0;
};

// The position a seek asks for inside [0, size], or -1 when it falls outside.
int64_t SeekTarget(int64_t position, uint64_t size, int64_t offset, int whence);

ByteStream* CreateFileStream();
ByteStream* CreateMemoryStream(std::vector<uint8_t> bytes);
// An entry of an archive. A packed archive is used as it is (no reference taken); a folder archive
// is opened again on its folder, so the stream has its own open file.
class ArchiveEntryStream : public ByteStream {
 public:
  explicit ArchiveEntryStream(Archive* archive);
  ~ArchiveEntryStream() override;
  // A stored entry is read in place; a compressed one is inflated once into memory here.
  int Open(const char* name) override;
  int Close() override;
  uint32_t Read(void* buffer, uint32_t n) override;
  int64_t Seek(int64_t offset, int whence) override;
  int64_t Tell() override { return static_cast<int64_t>(position_); }
  uint64_t GetSize() override { return size_; }

 private:
  Archive* archive_;
  bool ownsArchive_ = false;
  File* handle_ = nullptr;
  uint64_t size_ = 0;
  uint64_t start_ = 0;     // absolute offset of a stored entry in the archive file
  uint64_t position_ = 0;  // in the entry, 0 to size
  std::vector<uint8_t> inflated_;
  bool compressed_ = false;
};

ByteStream* CreateArchiveEntryStream(Archive* archive);
