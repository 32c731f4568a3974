/*
 * Works out which screen areas a changed sprite needs redrawn. Changes gather as bits in pending_;
 * CollectDirty reports the old and the new rectangle while bits are set, and CommitDirty then
 * turns the new rectangle into the old one and clears the bits.
 */
#include "scene/sprite_base.h"

#include "scene/dirty_rect_list.h"
#include "scene/node_group.h"
#include "scene/truncate.h"

void SpriteBase::GetPosRect(Rect* out) {
  const int32_t x = TruncToI32(position_[0]);
  const int32_t y = TruncToI32(position_[1]);
  *out = {x, y, x, y};
}

void SpriteBase::CalcBounds(Screen*, Rect*) {}

void SpriteBase::AddBounds(DirtyRectList* list, const Rect& bounds) { list->Add(bounds); }

void SpriteBase::SetPosPt(const Point* point) { SetPos(static_cast<float>(point->x), static_cast<float>(point->y)); }

void SpriteBase::SetPos(float x, float y) {
  TransformNode::SetPos(x, y);
  MarkChanged(kChangeMoved);
}

void SpriteBase::SetFlags(uint16_t mask, int on) {
  Node::SetFlags(mask, on);
  // Only a mask of exactly kShown marks the sprite; a change of focus alone does not.
  if (mask == kShown) MarkChanged(kChangeAppearance);
}

int SpriteBase::HandleMessage(uint32_t message, MsgArg a, MsgArg b) {
  switch (message) {
    case Msg::Attached: MarkChanged(kChangeAppearance); return 1;
    case Msg::Detached:
      // The sprite is leaving the tree, so it hands its last rectangle to the parent now to have
      // the vacated area redrawn.
      if (!lastBounds_.IsEmpty())
        if (NodeGroup* parent = Parent()) parent->HandleMessage(Msg::AddDirtyRect, ToArg(&lastBounds_), 0);
      return 1;
    case Msg::CollectDirty: {
      auto* list = ArgPtr<DirtyRectList>(b);
      if (!lastBounds_.IsEmpty() && pending_) AddBounds(list, lastBounds_);
      ResetState();
      // The new rectangle is computed even without pending changes, because CommitDirty copies it
      // into lastBounds_.
      newBounds_ = {};
      CalcBounds(ArgPtr<Screen>(a), &newBounds_);
      if (!newBounds_.IsEmpty() && pending_) AddBounds(list, newBounds_);
      return 1;
    }
    case Msg::CommitDirty:
      lastBounds_ = newBounds_;
      pending_ = 0;
      return 1;
    case Msg::Invalidate: MarkChanged(static_cast<uint32_t>(a)); return 1;
    default: return TransformNode::HandleMessage(message, a, b);
  }
}
