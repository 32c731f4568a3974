// Polygon edges of the textured triangle and quad drawers.
#pragma once
#include <cstdint>

// A destination point of a textured polygon.
struct Point16 {
  int16_t x = 0;
  int16_t y = 0;
};

// One edge: its end points and, when the ends differ in y, the slope dx/dy.
struct EdgeStepper {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  double dxdy = 0;

  void Clear() { *this = EdgeStepper{}; }
  void Setup(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    x0 = ax;
    y0 = ay;
    x1 = bx;
    y1 = by;
    dxdy = ay != by ? double(bx - ax) / double(by - ay) : 0.0;
  }
  // x on row y, truncated toward zero; only for an edge whose ends differ in y.
  int32_t XAt(int32_t y) const { return static_cast<int32_t>(double(x0) + double(y - y0) * dxdy); }
  bool IsHorizontal() const { return y0 == y1; }
};
