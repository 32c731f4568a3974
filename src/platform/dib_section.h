// Stand-in for a DIB section: pixel memory laid out as its header describes, which the program
// writes directly and a memory device context can draw into.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/bitmap_info.h"

class MemoryDC;

class DibSection {
 public:
  // Largest side and pixel memory that a bitmap may have; bigger requests are refused.
  static constexpr int32_t kMaxSide = 32767;
  static constexpr size_t kMaxBytes = size_t{512} << 20;
  // Pixel memory starts on a cache line, so rows whose pitch is a multiple of it are aligned for the
  // widest vector stores; the pitch itself stays as the header gives it.
  static constexpr size_t kAlignment = 64;

  // A zeroed bitmap for the header's width, height and bit count (1, 4, 8, 16, 24 or 32); null when
  // the header describes no bitmap we can hold (zero or oversized sides, another depth, compression).
  // cleared false leaves the pixel memory as allocated, for a writer that fills every byte.
  static std::unique_ptr<DibSection> Create(const BitmapInfoHeader& header, bool cleared = true);
  // For tests: uncleared pixel memory is filled with this byte (a negative value: left as it is).
  static void SetUnclearedFill(int byte);

  DibSection(const DibSection&) = delete;
  DibSection& operator=(const DibSection&) = delete;
  ~DibSection();

  uint8_t* Bits() { return bits_.get(); }
  const uint8_t* Bits() const { return bits_.get(); }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }  // as in the header: negative for top-down rows
  int Bpp() const { return bpp_; }
  size_t RowBytes() const { return rowBytes_; }
  size_t ImageBytes() const { return rowBytes_ * static_cast<size_t>(height_ < 0 ? -int64_t{height_} : height_); }
  // The memory DC this bitmap is selected into, or null.
  MemoryDC* SelectedInto() const { return selectedInto_; }

  // The 1x1 one-bit bitmap that a new memory DC holds until another bitmap is selected.
  static DibSection* Stock();

 private:
  friend class MemoryDC;
  DibSection() = default;
  struct AlignedFree {
    void operator()(uint8_t* p) const;
  };
  std::unique_ptr<uint8_t[], AlignedFree> bits_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int bpp_ = 0;
  size_t rowBytes_ = 0;
  MemoryDC* selectedInto_ = nullptr;
};
