// Runs a 16-bit row operation over rows laid out in a padded buffer, so that tests can use any pitch
// sign, any alignment and see writes outside the rectangle.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "pixel/row_ops.h"

// width x height pixels stored `shift` pixels into rows of `stride` bytes, top-down or bottom-up; the
// bytes around them are a fixed pattern.
class PixelRows16 {
 public:
  PixelRows16(int width, int height, int shift = 0, bool bottom_up = false)
      : width_(width),
        height_(height),
        stride_(width * 2 + 24),
        shift_(shift),
        bottom_up_(bottom_up),
        bytes_(static_cast<size_t>(stride_) * height + 64, 0xA5) {}
  uint8_t* Row(int y) {
    return bytes_.data() + 32 + 2 * shift_ + static_cast<size_t>(bottom_up_ ? height_ - 1 - y : y) * stride_;
  }
  uint8_t* First() { return Row(0); }
  int Pitch() const { return bottom_up_ ? -stride_ : stride_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  uint16_t Get(int x, int y) {
    uint16_t v;
    std::memcpy(&v, Row(y) + 2 * x, 2);
    return v;
  }
  void Set(int x, int y, uint16_t v) { std::memcpy(Row(y) + 2 * x, &v, 2); }
  void FillWith(uint16_t v) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) Set(x, y, v);
  }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  int width_, height_, stride_, shift_;
  bool bottom_up_;
  std::vector<uint8_t> bytes_;
};

// True when `after` differs from `before` only inside the rectangle (same layout for both).
inline bool OnlyRectangleChanged(PixelRows16 before, PixelRows16& after) {
  for (int y = 0; y < after.Height(); ++y)
    for (int x = 0; x < after.Width(); ++x) before.Set(x, y, after.Get(x, y));
  return before.Bytes() == after.Bytes();
}

inline void RunRows16(RowOp op, PixelRows16& dst, PixelRows16& src, PixelRows16* mask, int width, int height,
                      const BltParams& params) {
  op(dst.First(), src.First(), mask ? mask->First() : nullptr, width, &params, dst.Pitch(), src.Pitch(),
     mask ? mask->Pitch() : 0, height);
}
