/*
 * Routes the dirty-rectangle messages through the tree: collect, commit and invalidate go down to
 * the children, while added rectangles climb to the parent. Moving or showing a layer sends itself
 * an invalidate.
 */
#include "scene/layer.h"

void Layer::SetPosPt(const Point* point) { SetPos(static_cast<float>(point->x), static_cast<float>(point->y)); }

void Layer::SetPos(float x, float y) {
  TransformNode::SetPos(x, y);
  // Sent after the base class has stored the new position.
  HandleMessage(Msg::Invalidate, kChangeMoved, 0);
}

void Layer::SetFlags(uint16_t mask, int on) {
  Node::SetFlags(mask, on);
  if (mask == kShown) HandleMessage(Msg::Invalidate, kChangeAppearance, 0);
}

int Layer::HandleMessage(uint32_t message, MsgArg a, MsgArg b) {
  switch (message) {
    case Msg::CollectDirty:
      // Hidden layers pass it on too: their sprites must report the area they leave.
      WithTransform([&] { ForEachChild([&](Node* child) { child->HandleMessage(message, a, b); }); });
      return 1;
    case Msg::CommitDirty: ForEachChild([&](Node* child) { child->HandleMessage(message, a, b); }); return 1;
    case Msg::Invalidate: ForEachChild([&](Node* child) { child->HandleMessage(message, a, 0); }); return 1;
    case Msg::AddDirtyRect:
      // Without a parent the rectangle is dropped, yet the message still counts as handled.
      if (NodeGroup* parent = Parent()) parent->HandleMessage(message, a, b);
      return 1;
    default: return TransformGroup::HandleMessage(message, a, b);
  }
}
