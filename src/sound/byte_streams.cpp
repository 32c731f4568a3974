/*
 * Implements the file and memory byte streams, together with the bounds check their seeks share.
 * SeekTarget only computes an absolute position and moves nothing, so a refused seek leaves the
 * stream where it was. The file stream leaves its position to the file handle, while the memory
 * stream keeps its own index.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "sound/byte_stream.h"

int64_t SeekTarget(int64_t position, uint64_t size, int64_t offset, int whence) {
  int64_t base;
  switch (whence) {
    case 0: base = 0; break;
    case 1: base = position; break;
    case 2: base = static_cast<int64_t>(size); break;
    default: return -1;
  }
  // Tested before the addition because signed overflow is undefined; a negative offset cannot
  // overflow a base that is zero or more.
  if ((offset > 0 && base > std::numeric_limits<int64_t>::max() - offset)) return -1;
  int64_t target = base + offset;
  // The end itself is a valid target: with size 100 and whence 2, offset -30 gives 70, 0 gives 100
  // and 1 is refused.
  if (target < 0 || static_cast<uint64_t>(target) > size) return -1;
  return target;
}

ByteStream* CreateFileStream() { return new FileStream; }
ByteStream* CreateMemoryStream(std::vector<uint8_t> bytes) { return new MemoryByteStream(std::move(bytes)); }

int FileStream::Open(const char* name) {
  Close();
  file_ = File::OpenRead(name ? name : "");
  if (!file_) return 0;
  int64_t size = file_.Size();
  if (size < 0) {
    file_.Close();
    return 0;
  }
  size_ = static_cast<uint64_t>(size);
  return 1;
}

int FileStream::Close() {
  file_.Close();
  size_ = 0;
  return 1;
}

uint32_t FileStream::Read(void* buffer, uint32_t n) {
  if (!file_) return 0;
  int64_t got = file_.Read(buffer, n);
  return got > 0 ? static_cast<uint32_t>(got) : 0;
}

int64_t FileStream::Seek(int64_t offset, int whence) {
  if (!file_) return -1;
  int64_t target = SeekTarget(Tell(), size_, offset, whence);
  if (target < 0) return -1;
  return file_.Seek(target, SEEK_SET);
}

int64_t FileStream::Tell() { return file_ ? file_.Seek(0, SEEK_CUR) : -1; }

uint64_t FileStream::GetSize() { return size_; }

uint32_t MemoryByteStream::Read(void* buffer, uint32_t n) {
  if (position_ >= bytes_.size()) return 0;
  uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(n, bytes_.size() - position_));
  std::memcpy(buffer, bytes_.data() + position_, count);
  position_ += count;
  return count;
}

int64_t MemoryByteStream::Seek(int64_t offset, int whence) {
  int64_t target = SeekTarget(static_cast<int64_t>(position_), bytes_.size(), offset, whence);
  if (target < 0) return -1;
  position_ = static_cast<uint64_t>(target);
  return target;
}
