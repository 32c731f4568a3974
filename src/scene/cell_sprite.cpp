#include "scene/cell_sprite.h"

#include "scene/dirty_rect_list.h"
#include "scene/draw_context.h"
#include "scene/truncate.h"
#include "surface/blit_dispatch.h"
#include "surface/clip.h"
#include "surface/surface.h"

SpriteCell WholeSurfaceCell(const Surface* surface) {
  SpriteCell cell;
  if (!surface) return cell;
  const int32_t w = surface->GetWidth();
  const int32_t h = surface->GetRows();
  cell.width = static_cast<int16_t>(w);
  cell.height = static_cast<int16_t>(h);
  cell.source = {0, 0, w, h};
  return cell;
}

CellSprite::CellSprite(Surface* surface, const SpriteCell* cell, uint32_t bltMode)
    : surface_(surface), cell_(cell ? *cell : WholeSurfaceCell(surface)) {
  params_.mode = bltMode;
  params_.level = kDefaultLevel;
  SpriteBase::SetPos(0, 0);
}

CellSprite::~CellSprite() {
  if (owns_ && surface_) surface_->Release();
}

void CellSprite::SetSurface(Surface* surface) {
  if (owns_ && surface_) surface_->Release();
  surface_ = surface;
  MarkChanged(kChangeAppearance);
  owns_ = 0;
}

void CellSprite::SetCell(const SpriteCell* cell) {
  if (cell)
    cell_ = *cell;
  else if (surface_)
    cell_ = WholeSurfaceCell(surface_);
  else
    return;
  HandleMessage(Msg::Invalidate, kChangeAppearance, 0);
}

void CellSprite::GetCell(SpriteCell* out) const {
  if (out) *out = cell_;
}

void CellSprite::CalcBounds(Screen*, Rect* out) {
  if (!IsShown()) return;
  int16_t p[2];
  matrix_->TransformPoint(position_, p);
  const auto left = static_cast<int16_t>(p[0] - cell_.xOffset);
  const auto top = static_cast<int16_t>(p[1] - cell_.yOffset);
  *out = {left, top, left + cell_.width, top + cell_.height};
}

void CellSprite::Draw(DrawContext* context) {
  if (!IsShown() || !surface_ || !context || !context->target) return;
  if (context->cover) {
    // The cover paints over everything drawn before it in the clip.
    if (context->cover != this) return;
    context->cover = nullptr;
  }
  const Rect r = IntersectRect(newBounds_, context->clip);
  if (r.IsEmpty()) return;
  context->target->Blt(newBounds_.left, newBounds_.top, surface_, &cell_.source, &r, &params_);
}

namespace {
bool Holds(const Rect64& outer, const Rect64& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}
}  // namespace

bool CellSprite::FindCover(const Rect& clip, const Surface* target, const Node** cover) const {
  if (!IsShown() || !surface_ || !target) return true;  // draws nothing
  // Only these blits give the source pixel whatever lies below: the plain copy, and a blend at full
  // level, which the blit runs as the copy. Every pixel is copied whole, its T byte included.
  const uint32_t mode = params_.mode & ~kBltInvertMask;
  const bool copy =
      mode == 0 || (mode == BltMode(BlitOp::Blend) && ClampBltLevel(32, BlitOp::Blend, params_.level) == 256);
  const Rect64 want(clip);
  if (!copy || want.IsEmpty() || !Holds(Rect64(newBounds_), want)) return true;
  // A sprite that shows the target itself would read what was drawn before it; with an origin the
  // blit writes elsewhere than the clear would have.
  if (surface_ == target || surface_->GetBpp() != 32 || target->GetBpp() != 32 || target->OriginX() != 0 ||
      target->OriginY() != 0)
    return true;
  // The pixels the blit writes, placed as Surface::Blt places them.
  if (IntersectRect(cell_.source, surface_->ClipRect()).IsEmpty()) return true;
  const Rect64 placed = BltPlacement(newBounds_.left, newBounds_.top, cell_.source, *surface_, nullptr);
  if (Holds(placed, want) && Holds(Rect64(target->Bounds()), want)) *cover = this;
  return true;
}

void CellSprite::AddBounds(DirtyRectList* list, const Rect& bounds) {
  if (pending_ != kChangeContent || !surface_) {
    list->Add(bounds);
    return;
  }
  const Rect d = IntersectRect(cell_.source, surface_->DirtyRect());
  if (d.IsEmpty()) return;
  const int64_t left = int64_t{bounds.left} + d.left - cell_.source.left;
  const int64_t top = int64_t{bounds.top} + d.top - cell_.source.top;
  list->Add({SaturateToInt32(left), SaturateToInt32(top), SaturateToInt32(left + d.Width()),
             SaturateToInt32(top + d.Height())});
}

int CellSprite::HitTest(Point* point, Node** result) {
  if (!IsShown() || !surface_ || !point || !result) return 0;
  // Measured from where the image is drawn: the position less the cell's offsets.
  const int32_t lx = TruncToI32(static_cast<double>(point->x) - (position_[0] - static_cast<float>(cell_.xOffset)));
  const int32_t ly = TruncToI32(static_cast<double>(point->y) - (position_[1] - static_cast<float>(cell_.yOffset)));
  Rect bounds;
  CalcBounds(nullptr, &bounds);
  if (lx >= 0 && lx < bounds.Width() && ly >= 0 && ly < bounds.Height()) {
    *result = this;
    *point = {lx, ly};
    return 1;
  }
  return 0;  // the point is left as it came, for the next sibling
}

int CellSprite::HandleMessage(uint32_t message, MsgArg a, MsgArg b) {
  switch (message) {
    case Msg::CollectDirty:
      if (surface_ && !surface_->DirtyRect().IsEmpty()) pending_ |= kChangeContent;
      return SpriteBase::HandleMessage(message, a, b);
    case Msg::CommitDirty:
      lastBounds_ = newBounds_;
      pending_ = 0;
      if (surface_) surface_->SetDirtyRect({});
      return 1;
    case Msg::HitTest: return HitTest(ArgPtr<Point>(a), ArgPtr<Node*>(b));
    default: return SpriteBase::HandleMessage(message, a, b);
  }
}
