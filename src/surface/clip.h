// Rectangle arithmetic of the blits in 64 bits, so positions near the int32 limits cannot overflow.
#pragma once
#include <algorithm>
#include <cstdint>

#include "platform/rect.h"

constexpr int32_t SaturateToInt32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

struct Rect64 {
  int64_t left = 0, top = 0, right = 0, bottom = 0;
  Rect64() = default;
  Rect64(int64_t l, int64_t t, int64_t r, int64_t b) : left(l), top(t), right(r), bottom(b) {}
  explicit Rect64(const Rect& r) : left(r.left), top(r.top), right(r.right), bottom(r.bottom) {}
  bool IsEmpty() const { return right <= left || bottom <= top; }
  // Only for a rectangle that lies inside some int32 rectangle (any intersection with one).
  Rect ToRect() const {
    return {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
            static_cast<int32_t>(bottom)};
  }
};

inline Rect64 Intersect(const Rect64& a, const Rect64& b) {
  Rect64 r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  return r.IsEmpty() ? Rect64{} : r;
}
