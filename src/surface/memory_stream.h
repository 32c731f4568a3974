// A read-only byte source over a block in memory, with read(2)- and lseek(2)-like operations for
// the TIFF library's client callbacks.
#pragma once
#include <cstddef>
#include <cstdint>

class MemoryStream {
 public:
  MemoryStream(const void* base, size_t size) : base_(static_cast<const uint8_t*>(base)), size_(size) {}

  // Copies up to n bytes from the position and advances it; answers the count copied.
  size_t Read(void* buffer, size_t n);
  // whence 0 from the start, 1 from the position, 2 from the end (one past the last byte), as lseek;
  // a target past the end is held at the end. Answers the new position, or -1 (the position kept)
  // for a target before the start or another whence.
  int64_t Seek(int64_t offset, int whence);
  size_t GetSize() const { return size_; }
  size_t Tell() const { return position_; }
  const uint8_t* Base() const { return base_; }

 private:
  const uint8_t* base_;
  size_t size_;
  size_t position_ = 0;
};
