/*
 * Copies the visible part of a presented rectangle into a picture in memory; RecordingPresenter
 * logs what was copied and skips rectangles clipped to nothing.
 */
#include "platform/presenter.h"

#include <cstring>

Rect FrameImage::CopyFrom(const void* rows, ptrdiff_t pitch, const Rect& rect) {
  Rect r = IntersectRect(rect, Rect{0, 0, width_, height_});
  if (r.IsEmpty() || !rows) return {};
  const auto* base = static_cast<const uint8_t*>(rows);
  for (int y = r.top; y < r.bottom; ++y) {
    // A negative pitch steps back from the top row, hence the signed arithmetic.
    const uint8_t* src = base + static_cast<ptrdiff_t>(y) * pitch + static_cast<ptrdiff_t>(r.left) * 4;
    std::memcpy(&pixels_[size_t(y) * size_t(width_) + size_t(r.left)], src, size_t(r.Width()) * 4);
  }
  return r;
}

void RecordingPresenter::Present(const void* rows, ptrdiff_t pitch, const Rect& rect) {
  Rect r = image_.CopyFrom(rows, pitch, rect);
  if (!r.IsEmpty()) rects_.push_back(r);
}
