/*
 * Handles what surfaces of both depths share: creation by depth, reference counting, duplication
 * and the bookkeeping of clip and dirty rectangles. A fill in a derived class asks FillArea for
 * the part inside the surface, writes it, then reports it through MarkFilled, which leads to
 * AddDirty. A surface starts with one reference and deletes itself in Release, so counted surfaces
 * must live on the heap.
 */
#include "surface/surface.h"

#include "pixel/blt_params.h"
#include "surface/clip.h"
#include "surface/sprite_cell.h"
#include "surface/surface16.h"
#include "surface/surface32.h"

int LiveSurfaces = 0;

Surface::Surface(int bpp) : Dib(bpp) { ++LiveSurfaces; }

Surface::~Surface() { --LiveSurfaces; }

Surface* CreateSurface(int bpp) {
  switch (bpp) {
    case 16: return new Surface16;
    case 32: return new Surface32;
    default: return nullptr;
  }
}

int Surface::Create(int32_t width, int32_t height) {
  // The sign of a height is not part of its size, so the clip takes the magnitude: -480 gives 480
  // rows.
  clip_ = {0, 0, width, height < 0 ? -height : height};
  return Dib::Create(width, height);
}

int Surface::Release() {
  if (refs_ == 0) return 0;
  if (--refs_ == 0) {
    delete this;
    return 0;
  }
  return refs_;
}

Surface* Surface::Duplicate(int mode, const Rect* rect) {
  if (mode == 0) {
    AddRef();
    return this;
  }
  if (mode != 1 && mode != 2) return nullptr;
  const Rect area = (mode == 2 && rect) ? *rect : Rect{0, 0, GetWidth(), GetRows()};
  // The caller's rectangle may span more than an int32 side; no surface is that large.
  const int64_t areaWidth = int64_t{area.right} - area.left, areaHeight = int64_t{area.bottom} - area.top;
  if (mode == 2 && (areaWidth > INT32_MAX || areaHeight > INT32_MAX)) return nullptr;
  // A surface whose GetBpp answers 0 is copied at the depth it was requested with.
  Surface* copy = CreateSurface(GetBpp() ? GetBpp() : DepthRequested());
  if (!copy) return nullptr;
  const int32_t height = mode == 1 ? GetHeight() : static_cast<int32_t>(areaHeight);
  const int32_t width = mode == 1 ? GetWidth() : static_cast<int32_t>(areaWidth);
  if (!copy->Create(width, height) || (mode == 2 && !copy->Blt(0, 0, this, &area, nullptr, nullptr))) {
    copy->Release();
    return nullptr;
  }
  return copy;
}

int Surface::BltCell(int32_t x, int32_t y, Surface* source, const SpriteCell& cell, const Rect* clip,
                     const BltParams* params) {
  // Subtracting in 64 bits and saturating keeps a far-off cell from wrapping round to a visible
  // position.
  return Blt(SaturateToInt32(int64_t{x} - cell.xOffset), SaturateToInt32(int64_t{y} - cell.yOffset), source,
             &cell.source, clip, params);
}

void Surface::StretchBlt(const Rect&, Surface*, const Rect&) {}

void Surface::FillRectXYWH(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour, uint32_t opacity) {
  const Rect r{x, y, SaturateToInt32(int64_t{x} + w), SaturateToInt32(int64_t{y} + h)};
  FillRect(&r, colour, opacity);
}

void Surface::AddDirty(const Rect* rect) {
  if (!rect) {
    dirty_ = Bounds();
    return;
  }
  // The union is cut as a whole, so earlier dirt outside a since narrowed clip is dropped too.
  dirty_ = IntersectRect(UnionRect(dirty_, *rect), clip_);
}

Rect Surface::FillArea(const Rect* rect) const {
  if (!Bits()) return {};
  if (!rect) return Bounds();
  return rect->IsEmpty() ? Rect{} : IntersectRect(*rect, Bounds());
}

void Surface::MarkFilled(const Rect* rect, const Rect& area) { AddDirty(rect ? &area : nullptr); }
