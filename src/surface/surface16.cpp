/*
 * Fills 16-bit pixels and switches their transparency flag, cutting the rectangle first, writing
 * through the MMX or plain routine as MMXInUse says, and marking the area dirty last.
 */
#include "surface/surface16.h"

#include "pixel/row16.h"

Surface16::Surface16() : Surface(16) {}

void Surface16::FillRect(const Rect* rect, uint32_t colour, uint32_t opacity) {
  const Rect area = FillArea(rect);
  if (area.IsEmpty()) return;
  // Colour 0x03E0 is stored as it is for opacity 1, but as 0x83E0 for opacity 0 or 0x100.
  const uint16_t value = static_cast<uint16_t>((opacity & 0xFF) ? (colour & 0x7FFF) : (colour | 0x8000));
  (MMXInUse ? Fill16MMX : Fill16)(PixelAddress(area.left, area.top), area.Width(), GetPitch(), value, area.Height());
  MarkFilled(rect, area);
}

void Surface16::SetTransparency(const Rect* rect, uint32_t opacity) {
  const Rect area = FillArea(rect);
  if (area.IsEmpty()) return;
  const bool opaque = (opacity & 0xFF) != 0;
  auto* flag = opaque ? (MMXInUse ? ClearFlag16MMX : ClearFlag16) : (MMXInUse ? SetFlag16MMX : SetFlag16);
  flag(PixelAddress(area.left, area.top), area.Width(), GetPitch(), area.Height());
  MarkFilled(rect, area);
}
