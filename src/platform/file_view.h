// A memory-mapped view of a byte range of a file, so readers can inflate stored bytes in place and
// writers can fill a file by mapping it read-write (the file is first grown with zeros).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/file.h"

// Size to which view offsets are rounded down (the page size on Linux).
size_t AllocationGranularity();

// Writes n zero bytes at the file's current position; false when a write fails (disk full).
bool WriteZeroBytes(File& file, uint64_t n);

class FileView {
 public:
  FileView() = default;
  ~FileView();
  FileView(const FileView&) = delete;
  FileView& operator=(const FileView&) = delete;

  // Mode 0 read-only, 1 read-write. Attach borrows the file (it must outlive the view); Adopt and
  // Open make the view own it. All answer false for another mode; Open also when it cannot open.
  bool Attach(File& file, int mode);
  bool Adopt(File file, int mode);
  // Mode 0 opens an existing file for reading, mode 1 opens or creates it for reading and writing.
  bool Open(std::string_view path, int mode);

  // Maps length bytes from offset, replacing the previous range; answers the first byte or null
  // (nothing attached, an empty range, a range past the end of a read-only file, a failed grow).
  // A writable view first grows a shorter file with zeros to offset + length.
  uint8_t* Map(uint64_t offset, size_t length);
  // Unmaps and, when owned, closes the file.
  bool Close();

  uint8_t* Data() const { return data_; }
  size_t Length() const { return length_; }
  // Start of the mapping itself: Data() minus the offset's distance from the granularity.
  uint8_t* Base() const { return base_; }
  uint64_t FileSize() const { return fileSize_; }

 private:
  void Unmap();
  void Release();
  void Take(File& file, int mode);

  uint8_t* base_ = nullptr;
  size_t mappedBytes_ = 0;
  File* file_ = nullptr;  // the borrowed file, or owned_
  File owned_;
  uint64_t fileSize_ = 0;
  bool writable_ = false;
  uint8_t* data_ = nullptr;
  size_t length_ = 0;
};
