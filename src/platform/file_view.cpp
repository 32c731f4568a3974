/*
 * Maps one range of a file at a time. Attach, Adopt and Open drop the earlier file and mapping,
 * then set up the new file through Take; Map can then be called repeatedly, each call ending the
 * previous mapping and the pointers into it.
 */
#include "platform/file_view.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

namespace {
// Written in pieces; constant, so any thread may use it.
constexpr size_t kZeroPiece = 32768;
const uint8_t kZeros[kZeroPiece] = {};
}  // namespace

size_t AllocationGranularity() {
  static const size_t granularity = [] {
    long page = ::sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<size_t>(page) : size_t{4096};
  }();
  return granularity;
}

bool WriteZeroBytes(File& file, uint64_t n) {
  while (n > 0) {
    size_t piece = static_cast<size_t>(std::min<uint64_t>(n, kZeroPiece));
    if (!file.Write(kZeros, piece)) return false;
    n -= piece;
  }
  return true;
}

FileView::~FileView() { Release(); }

void FileView::Unmap() {
  // Unmapping takes the mapping's own start and size, not data_ and length_, which leave out the
  // skew.
  if (base_) ::munmap(base_, mappedBytes_);
  base_ = nullptr;
  mappedBytes_ = 0;
  data_ = nullptr;
  length_ = 0;
}

void FileView::Release() {
  Unmap();
  owned_.Close();
  file_ = nullptr;
  fileSize_ = 0;
  writable_ = false;
}

void FileView::Take(File& file, int mode) {
  file_ = &file;
  writable_ = mode == 1;
  int64_t size = file.Size();
  fileSize_ = size > 0 ? static_cast<uint64_t>(size) : 0;
}

bool FileView::Attach(File& file, int mode) {
  if (mode != 0 && mode != 1) return false;
  Release();
  Take(file, mode);
  return true;
}

bool FileView::Adopt(File file, int mode) {
  if (mode != 0 && mode != 1) return false;
  Release();
  // Release comes before this because it closes owned_; Take then gets owned_ rather than the
  // parameter, which dies with the call.
  owned_ = std::move(file);
  Take(owned_, mode);
  return true;
}

bool FileView::Open(std::string_view path, int mode) {
  if (mode != 0 && mode != 1) return false;
  Release();
  File file = mode == 0 ? File::OpenRead(path) : File::OpenReadWrite(path);
  if (!file) return false;
  return Adopt(std::move(file), mode);
}

uint8_t* FileView::Map(uint64_t offset, size_t length) {
  Unmap();
  if (!file_ || !file_->IsValid() || length == 0) return nullptr;
  uint64_t end = offset + length;
  if (end < offset) return nullptr;
  // The size may have changed since attaching; touching a mapping past the end of the file faults.
  int64_t size = file_->Size();
  if (size < 0) return nullptr;
  fileSize_ = static_cast<uint64_t>(size);
  if (end > fileSize_) {
    if (!writable_) return nullptr;
    // The zeros go on at the end of the file, which moves its position: a 10-byte file mapped from
    // 0 for 16 bytes gains 6.
    if (file_->Seek(0, SEEK_END) < 0 || !WriteZeroBytes(*file_, end - fileSize_)) return nullptr;
    size = file_->Size();
    if (size < 0 || static_cast<uint64_t>(size) < end) return nullptr;
    fileSize_ = static_cast<uint64_t>(size);
  }
  // mmap takes only page-aligned offsets, so the mapping starts early and data_ skips the surplus.
  // With 4096-byte pages, offset 5000 and length 100 give skew 904, a mapping of 1004 bytes from
  // 4096, and data_ at base_ + 904.
  uint64_t skew = offset % AllocationGranularity();
  size_t bytes = length + static_cast<size_t>(skew);
  int protection = writable_ ? PROT_READ | PROT_WRITE : PROT_READ;
  void* p = ::mmap(nullptr, bytes, protection, MAP_SHARED, file_->Descriptor(), static_cast<off_t>(offset - skew));
  if (p == MAP_FAILED) return nullptr;
  base_ = static_cast<uint8_t*>(p);
  mappedBytes_ = bytes;
  data_ = base_ + skew;
  length_ = length;
  return data_;
}

bool FileView::Close() {
  Release();
  return true;
}
