#include "surface/surface16.h"

#include <cstring>

namespace {

// The 16-bit fills of the pixel pipeline are not built yet; these loops give the same pixels.
template <typename PixelFn>
void ForEachPixel16(uint8_t* top, int width, int pitch, int height, PixelFn fn) {
  for (int r = 0; r < height; ++r, top += pitch) {
    for (int x = 0; x < width; ++x) {
      uint16_t v;
      std::memcpy(&v, top + x * 2, 2);
      v = fn(v);
      std::memcpy(top + x * 2, &v, 2);
    }
  }
}

}  // namespace

Surface16::Surface16() : Surface(16) {}

void Surface16::FillRect(const Rect* rect, uint32_t colour, uint32_t opacity) {
  const Rect area = FillArea(rect);
  if (area.IsEmpty()) return;
  const uint16_t value = static_cast<uint16_t>((opacity & 0xFF) ? (colour & 0x7FFF) : (colour | 0x8000));
  ForEachPixel16(PixelAddress(area.left, area.top), area.Width(), GetPitch(), area.Height(),
                 [value](uint16_t) { return value; });
  MarkFilled(rect, area);
}

void Surface16::SetTransparency(const Rect* rect, uint32_t opacity) {
  const Rect area = FillArea(rect);
  if (area.IsEmpty()) return;
  const bool opaque = (opacity & 0xFF) != 0;
  ForEachPixel16(PixelAddress(area.left, area.top), area.Width(), GetPitch(), area.Height(),
                 [opaque](uint16_t v) { return static_cast<uint16_t>(opaque ? (v & 0x7FFF) : (v | 0x8000)); });
  MarkFilled(rect, area);
}
