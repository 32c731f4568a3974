// 16-bit surfaces: 5-5-5 colour, bit 15 set = transparent.
#pragma once
#include "surface/surface.h"

class Surface16 : public Surface {
 public:
  Surface16();
  // Opacity low byte 0 sets the transparency flag of the fill value, anything else clears it.
  void FillRect(const Rect* rect, uint32_t colour, uint32_t opacity) override;
  void SetTransparency(const Rect* rect, uint32_t opacity) override;
};
