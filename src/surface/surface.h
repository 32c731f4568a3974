// The reference-counted software surface: a Dib with a clip rectangle, a dirty rectangle and a drawing
// origin, and the drawing operations that Surface16 and Surface32 implement for their pixel formats.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/rect.h"
#include "surface/dib.h"

struct BltParams;
struct Point16;
struct SpriteCell;
struct TextCursor;

// Surfaces alive now (raised by every constructor, lowered by every destructor).
extern int LiveSurfaces;

class Surface : public Dib {
 public:
  ~Surface() override;

  // Clip rectangle (0, 0, width, rows), then the bitmap. The dirty rectangle is left as it is.
  int Create(int32_t width, int32_t height) override;

  virtual int AddRef() { return ++refs_; }
  // Destroys the surface when the count reaches 0; a count already 0 is left alone.
  virtual int Release();
  int RefCount() const { return refs_; }

  // Mode 0: this surface with one more reference; 1: a new surface of the same depth and size,
  // contents not copied; 2: a new surface holding a copy of the rectangle (whole surface for null).
  // Null for another mode or when the new surface cannot be made. New surfaces belong to the caller.
  Surface* Duplicate(int mode, const Rect* rect = nullptr);

  // Draws the source rectangle (whole source for null) with its top-left at (x, y) plus the origin,
  // inside the clip given (which replaces the surface's own clip rectangle). 0 when nothing could be
  // drawn (no or unsuitable source or mask, no source pixels, no routine for the mode), 1 when drawn
  // or clipped away entirely.
  // Both depths share it; the depth decides the record's adjustments and the tables.
  virtual int Blt(int32_t x, int32_t y, Surface* source, const Rect* sourceRect, const Rect* clip,
                  const BltParams* params);
  // Blt of a sheet cell, shifted by the cell's offsets.
  int BltCell(int32_t x, int32_t y, Surface* source, const SpriteCell& cell, const Rect* clip, const BltParams* params);
  // Maps a triangle (quadrilateral, points in order around it) of the source onto one of this
  // surface, pixel by pixel through the plain row operation of the record's mode; source point i
  // belongs to destination point i. A null clip means the surface's own, a null record a plain copy.
  // 1 when processed (the bounding box is added to the dirty rectangle, even when nothing was drawn);
  // 0, with nothing drawn, when the depth lacks the operation or the source (or mask) is missing or
  // of another depth. Source and mask pixels outside their surfaces are not drawn.
  int BltTriangle(const Point16 dst[3], Surface* source, const Point16 src[3], const Rect* clip,
                  const BltParams* params);
  int BltQuad(const Point16 dst[4], Surface* source, const Point16 src[4], const Rect* clip, const BltParams* params);
  // Resamples the source rectangle onto the destination rectangle (32-bit surfaces only).
  virtual void StretchBlt(const Rect& destination, Surface* source, const Rect& sourceRect);

  // Fills a rectangle (whole surface for null) with a colour of the given opacity (only its low byte
  // counts); the rectangle is cut to the surface.
  virtual void FillRect(const Rect* rect, uint32_t colour, uint32_t opacity) = 0;
  void FillRectXYWH(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour, uint32_t opacity);
  // Sets the transparency of every pixel of a rectangle (whole surface for null), keeping colours.
  virtual void SetTransparency(const Rect* rect, uint32_t opacity) = 0;

  // Draws one character at the cursor with the mono renderer and moves the pen; 0 without a DC.
  virtual int DrawChar(TextCursor& cursor, uint32_t code);
  // Draws a CP932 string character by character (up to a zero byte); always 1.
  int DrawText(TextCursor& cursor, std::string_view text);

  // Unites a rectangle with the dirty rectangle and keeps the result inside the clip rectangle; null
  // marks the whole surface.
  void AddDirty(const Rect* rect);

  const Rect& ClipRect() const { return clip_; }
  void SetClipRect(const Rect& clip) { clip_ = clip; }
  const Rect& DirtyRect() const { return dirty_; }
  void SetDirtyRect(const Rect& dirty) { dirty_ = dirty; }
  int32_t OriginX() const { return originX_; }
  int32_t OriginY() const { return originY_; }
  void SetOrigin(int32_t x, int32_t y) {
    originX_ = x;
    originY_ = y;
  }
  // (0, 0, width, rows).
  Rect Bounds() const { return {0, 0, GetWidth(), GetRows()}; }

 protected:
  explicit Surface(int bpp);
  // The rectangle (whole surface for null) cut to the surface; empty when nothing of it lies inside.
  Rect FillArea(const Rect* rect) const;
  // After a fill of area: a whole-surface fill marks the whole surface, any other adds its rectangle.
  void MarkFilled(const Rect* rect, const Rect& area);

 private:
  int refs_ = 1;
  Rect clip_;
  Rect dirty_;
  int32_t originX_ = 0;
  int32_t originY_ = 0;
};

// A new surface of 16 or 32 bits (reference count 1, no bitmap yet), or null for another depth.
Surface* CreateSurface(int bpp);
