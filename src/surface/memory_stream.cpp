/*
 * Serves reads and seeks over a caller's memory block through one position, kept between 0 and the
 * size so that Read's subtraction cannot wrap.
 */
#include "surface/memory_stream.h"

#include <cstring>

size_t MemoryStream::Read(void* buffer, size_t n) {
  const size_t left = size_ - position_;
  if (n > left) n = left;
  // An empty stream may have a null base, which memcpy must not get even for zero bytes.
  if (n) std::memcpy(buffer, base_ + position_, n);
  position_ += n;
  return n;
}

int64_t MemoryStream::Seek(int64_t offset, int whence) {
  int64_t from;
  switch (whence) {
    case 0: from = 0; break;
    case 1: from = static_cast<int64_t>(position_); break;
    case 2: from = static_cast<int64_t>(size_); break;
    default: return -1;
  }
  int64_t target;
  if (__builtin_add_overflow(from, offset, &target) || target < 0) return -1;
  // In a 10-byte block a seek to 15 lands on 10, and the next Read gives 0.
  position_ = static_cast<uint64_t>(target) > size_ ? size_ : static_cast<size_t>(target);
  return static_cast<int64_t>(position_);
}
