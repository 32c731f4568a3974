/*
 * Fills 32-bit pixels and sets their T byte; both operations cut the rectangle, stop if nothing is
 * left, write, then mark the area dirty.
 */
#include "surface/surface32.h"

#include "pixel/row32.h"

Surface32::Surface32() : Surface(32), glyphBuffer_(new uint8_t[kGlyphBufferSize]()) {}

void Surface32::FillRect(const Rect* rect, uint32_t colour, uint32_t opacity) {
  const Rect area = FillArea(rect);
  if (area.IsEmpty()) return;
  const uint32_t value = (colour & 0xFFFFFF) | ((255 - (opacity & 0xFF)) << 24);
  uint8_t* top = PixelAddress(area.left, area.top);
  const int width = area.Width();
  if (MMXInUse) {
    // The MMX routine is given even widths only: for width 7 it fills 6 pixels and the plain one
    // the last, at byte 24.
    const int even = width & ~1;
    if (even) Fill32MMX(top, even, GetPitch(), value, area.Height());
    if (width & 1) Fill32(top + even * 4, 1, GetPitch(), value, area.Height());
  } else {
    Fill32(top, width, GetPitch(), value, area.Height());
  }
  MarkFilled(rect, area);
}

void Surface32::SetTransparency(const Rect* rect, uint32_t opacity) {
  const Rect area = FillArea(rect);
  if (area.IsEmpty()) return;
  // The low byte of ~opacity is 255 minus that of opacity: 200 gives 55.
  SetAlpha32(PixelAddress(area.left, area.top), area.Width(), GetPitch(), area.Height(), ~opacity);
  MarkFilled(rect, area);
}
