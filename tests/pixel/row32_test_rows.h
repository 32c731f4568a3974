// Runs a row operation over rows laid out in a padded buffer, so that tests can use any pitch sign,
// any alignment and see writes outside the rectangle.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "pixel/row_ops.h"

inline uint32_t Pixel32(uint32_t t, uint32_t r, uint32_t g, uint32_t b) { return t << 24 | r << 16 | g << 8 | b; }
inline uint32_t Grey32(uint32_t t, uint32_t c) { return Pixel32(t, c, c, c); }

// width x height pixels stored at byte offset `shift` within rows of `stride` bytes, top-down or
// bottom-up; the bytes around them are a fixed pattern.
class PixelRows {
 public:
  PixelRows(int width, int height, int shift = 0, bool bottom_up = false)
      : height_(height),
        stride_(width * 4 + 16),
        shift_(shift),
        bottom_up_(bottom_up),
        bytes_(static_cast<size_t>(stride_) * height + 32, 0xA5) {}
  uint8_t* Row(int y) {
    return bytes_.data() + 16 + shift_ + static_cast<size_t>(bottom_up_ ? height_ - 1 - y : y) * stride_;
  }
  uint8_t* First() { return Row(0); }
  int Pitch() const { return bottom_up_ ? -stride_ : stride_; }
  uint32_t Get(int x, int y) {
    uint32_t v;
    std::memcpy(&v, Row(y) + 4 * x, 4);
    return v;
  }
  void Set(int x, int y, uint32_t v) { std::memcpy(Row(y) + 4 * x, &v, 4); }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  int height_, stride_, shift_;
  bool bottom_up_;
  std::vector<uint8_t> bytes_;
};

inline void RunRows(RowOp op, PixelRows& dst, PixelRows& src, PixelRows* mask, int width, int height,
                    const BltParams& params) {
  op(dst.First(), src.First(), mask ? mask->First() : nullptr, width, &params, dst.Pitch(), src.Pitch(),
     mask ? mask->Pitch() : 0, height);
}
