// Glyph drawing shared by the renderers: the passes a style draws, and the pixel view of a bitmap
// that the text calls draw into.
#pragma once
#include <cstdint>

#include "platform/font.h"
#include "surface/dib.h"
#include "surface/text_cursor.h"

// One pass of a character: its offset from the cell's top-left and its colour.
struct GlyphPass {
  int32_t dx = 0;
  int32_t dy = 0;
  uint32_t colour = 0;
};

// Most passes a character takes: shadow, outline and bold together.
constexpr int kMaxGlyphPasses = 25;

// The passes of the cursor's style in drawing order (shadow, outline, fill); answers their count.
int GlyphPasses(const TextCursor& cursor, GlyphPass (&passes)[kMaxGlyphPasses]);

// The bitmap's pixels, top row first.
inline PixelView DibPixels(const Dib& dib) {
  if (!dib.Bits()) return {};
  return {dib.PixelAddress(0, 0), dib.GetPitch(), dib.GetWidth(), dib.GetRows(), dib.GetBpp()};
}
