// 32-bit surfaces: bytes blue, green, red, T (T = 255 - alpha).
#pragma once
#include <cstdint>
#include <memory>

#include "surface/surface.h"

class Surface32 : public Surface {
 public:
  static constexpr uint32_t kGlyphBufferSize = 4096;

  Surface32();
  void StretchBlt(const Rect& destination, Surface* source, const Rect& sourceRect) override;
  // The T byte of the fill is 255 - the opacity's low byte; the colour's top byte is ignored.
  void FillRect(const Rect* rect, uint32_t colour, uint32_t opacity) override;
  void SetTransparency(const Rect* rect, uint32_t opacity) override;

  // The antialiased renderer when the cursor's style has kTextAntialiased, else the mono one.
  int DrawChar(TextCursor& cursor, uint32_t code) override;
  int DrawCharAntialiased(TextCursor& cursor, uint32_t code);
  // One antialiased pass of a glyph with its cell's top-left at (x, y).
  int BlendGlyphGray8(TextCursor& cursor, int32_t x, int32_t y, uint32_t code, uint32_t colour);

  // Scratch memory of the antialiased glyph drawer.
  uint8_t* GlyphBuffer() { return glyphBuffer_.get(); }
  uint32_t GlyphBufferSize() const { return kGlyphBufferSize; }

 private:
  std::unique_ptr<uint8_t[]> glyphBuffer_;
};

// Width resampled to newWidth: nearest source column when stretching, the truncated mean of each byte
// over the covered columns when shrinking. A new surface of newWidth x the rectangle's height, or
// null when the rectangle is not inside the source or the surface cannot be made.
Surface32* ResampleWidth(int32_t newWidth, Surface* source, const Rect& rect);
// The same along columns: a new surface of the rectangle's width x newHeight.
Surface32* ResampleHeight(const Rect& rect, int32_t newHeight, Surface* source);
