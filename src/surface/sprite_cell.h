// One rectangle of a surface sheet, 28 bytes as cell tables store them.
#pragma once
#include <cstdint>

#include "platform/rect.h"

struct SpriteCell {
  int16_t width = 0;
  int16_t height = 0;
  int16_t xOffset = 0;  // the image's top-left corner lies this far left of the drawing position
  int16_t yOffset = 0;  // and this far up
  Rect source;          // the rectangle in the surface
  int32_t spare = 0;
};
static_assert(sizeof(SpriteCell) == 28);
