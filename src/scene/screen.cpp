#include "scene/screen.h"

#include "platform/presenter.h"
#include "scene/cell_sprite.h"
#include "surface/surface.h"

Screen::Screen(Surface* source, const SpriteCell* cell) : list_(std::make_unique<DirtyRectList>()) {
  SetPivot(0, 0, 0);
  TransformNode::SetPos(0, 0);
  HandleMessage(Msg::Invalidate, kChangeMoved, 0);
  if (source) {
    cursor_ = new CellSprite(source, cell, 0);
    cursor_->Params().mode = kBltSourceAlpha;
  }
}

Screen::~Screen() {
  SetBackSurface(nullptr);
  if (cursor_) cursor_->Destroy();
}

void Screen::SetBackSurface(Surface* surface) {
  if (back_) {
    if (backDcHeld_) back_->ReleaseDC();
    back_->Release();
  }
  back_ = surface;
  backDcHeld_ = false;
  screenRect_ = {};
}

void Screen::SetSize(int32_t width, int32_t height) {
  if (!back_) return;
  if (backDcHeld_) back_->ReleaseDC();
  backDcHeld_ = false;
  // A failed Create leaves no pixels: the screen rectangle stays empty, so nothing is drawn into it.
  screenRect_ = {};
  if (!back_->Create(width, height)) return;
  backDcHeld_ = back_->GetDC() != nullptr;
  screenRect_ = back_->Bounds();
  // The new pixels hold no picture yet: the next frame draws all of it.
  list_->Add(screenRect_);
}

void Screen::Render(Presenter* presenter, int full, DrawContext* context, int blit) {
  if (!back_) return;
  DrawContext local;
  if (!context) {
    local.target = back_;
    context = &local;
  }
  if (full) {
    ResetList();
    list_->Add(screenRect_);
  }
  HandleMessage(Msg::CollectDirty, ToArg(this), ToArg(list_.get()));
  const int32_t count = list_->Count();
  for (int32_t i = 0; i < count; ++i) {
    Rect& item = list_->Item(i);
    item = IntersectRect(item, screenRect_);
    if (item.IsEmpty()) continue;
    context->clip = item;
    // Under a sprite that paints over all of the rectangle neither the clear nor what is drawn
    // before that sprite can show.
    context->cover = nullptr;
    if (context->target == back_) TransformGroup::FindCover(item, back_, &context->cover);
    if (!context->cover) back_->FillRect(&item, 0, 0);
    TransformGroup::Draw(context);
    if (context->cover) {
      // The cover was not drawn after all: draw the rectangle the plain way.
      context->cover = nullptr;
      back_->FillRect(&item, 0, 0);
      TransformGroup::Draw(context);
    }
    if (blit && presenter) presenter->Present(back_->PixelAddress(0, 0), back_->GetPitch(), item);
  }
}

int Screen::HandleMessage(uint32_t message, MsgArg a, MsgArg b) {
  switch (message) {
    case Msg::AddDirtyRect:
      if (a) list_->Add(*ArgPtr<Rect>(a));
      return 1;
    case Msg::RepaintRect:
      // Drawn again with the next presented frame: the list is neither emptied nor committed.
      if (a) list_->Add(*ArgPtr<Rect>(a));
      Render(ArgPtr<Presenter>(b), 0, nullptr, 1);
      return 1;
    default: return Layer::HandleMessage(message, a, b);
  }
}
