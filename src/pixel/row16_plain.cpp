// The plain 16-bit row operations, one pixel at a time, and the plain fills.
#include "pixel/row16.h"
#include "pixel/row16_scalar.h"
#include "pixel/row16_slots.h"

// Defines the plain routines on Row16Plain's loop, and the fills on a shared walker that rewrites
// a rectangle in place. The walker handles two pixels at once and finishes an odd width with a
// single one.
SN_ROW16_DEFINE_ALL(Row16Plain, )

namespace {

// Two pixels per 32-bit step, the odd last pixel alone.
template <class PairFn, class PixelFn>
void ForEachRow16(void* dst, int width, int pitch, int height, PairFn pair, PixelFn pixel) {
  uint8_t* row = static_cast<uint8_t*>(dst);
  for (int y = 0; y < height; ++y, row += pitch) {
    int x = 0;
    // Width 5 takes pairs at 0 and 2, then pixel 4 alone; width 0 touches nothing.
    for (; x + 2 <= width; x += 2) {
      uint32_t v;
      std::memcpy(&v, row + 2 * x, 4);
      v = pair(v);
      std::memcpy(row + 2 * x, &v, 4);
    }
    if (x < width) StorePixel16(row + 2 * x, pixel(LoadPixel16(row + 2 * x)));
  }
}

}  // namespace

void Fill16(void* dst, int width, int pitch, uint16_t value, int height) {
  // Both halves hold the same pixel, so byte order does not matter.
  const uint32_t both = value | static_cast<uint32_t>(value) << 16;
  ForEachRow16(
      dst, width, pitch, height, [both](uint32_t) { return both; }, [value](uint32_t) { return uint32_t{value}; });
}

void SetFlag16(void* dst, int width, int pitch, int height) {
  ForEachRow16(
      dst, width, pitch, height, [](uint32_t v) { return v | 0x80008000u; }, [](uint32_t v) { return v | kRow16Flag; });
}

void ClearFlag16(void* dst, int width, int pitch, int height) {
  ForEachRow16(
      dst, width, pitch, height, [](uint32_t v) { return v & 0x7FFF7FFFu; },
      [](uint32_t v) { return v & kRow16Colour; });
}
