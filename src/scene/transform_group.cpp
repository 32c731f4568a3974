/*
 * Lets a transform node carry children: drawing, bounds and hit tests all pass through the group's
 * own placement. World transforms are gathered by messages that climb to the root and compose on
 * the way back down.
 */
#include "scene/transform_group.h"

#include "scene/matrix_stack.h"
#include "scene/truncate.h"
#include "surface/clip.h"

TransformGroup* WorldRoot = nullptr;

TransformGroup::TransformGroup(int32_t userValue) : TransformNode(userValue) { SetPos(0, 0); }

void TransformGroup::GetBounds(Rect* out) {
  Matrix4 m;
  TransformState s;
  WorldTransform(&m, &s);
  int16_t p[2];
  m.TransformPoint(position_, p);
  const int32_t w = TruncToI32(s.scale[0] * scale_[0] * static_cast<float>(width_));
  const int32_t h = TruncToI32(s.scale[1] * scale_[1] * static_cast<float>(height_));
  *out = {p[0], p[1], SaturateToInt32(int64_t{p[0]} + w), SaturateToInt32(int64_t{p[1]} + h)};
}

int TransformGroup::HandleMessage(uint32_t message, MsgArg a, MsgArg b) {
  switch (message) {
    case Msg::RunHook: RunHook(); return 0;
    case Msg::GetParentState:
      if (b) *ArgPtr<TransformState>(b) = state_;
      if (a) *ArgPtr<Matrix4*>(a) = matrix_;
      return 0;
    case Msg::GetWorldTransform:
      // The parent goes first, so the outermost transform is applied before the inner ones.
      if (NodeGroup* parent = Parent()) parent->HandleMessage(Msg::GetWorldTransform, a, b);
      ApplyTransform(ArgPtr<Matrix4>(a));
      AccumulateState(ArgPtr<TransformState>(b));
      return 0;
    case Msg::HitTest: return HitTestChildren(ArgPtr<Point>(a), ArgPtr<Node*>(b));
    default: return NodeGroup::HandleMessage(message, a, b);
  }
}

// Moves the caller's point into group coordinates by position alone. A miss moves it back, so the
// next sibling tests the same point; a hit returns with it still shifted.
int TransformGroup::HitTestChildren(Point* point, Node** result) {
  if (!IsShown() || !point || !result) return 0;
  const int32_t dx = TruncToI32(position_[0]);
  const int32_t dy = TruncToI32(position_[1]);
  point->x = WrapSub(point->x, dx);
  point->y = WrapSub(point->y, dy);
  *result = nullptr;
  for (Node* child = GetLastChild(); child; child = child->GetPrevSibling()) {
    child->HandleMessage(Msg::HitTest, ToArg(point), ToArg(result));
    if (*result) return 1;
  }
  point->x = WrapAdd(point->x, dx);
  point->y = WrapAdd(point->y, dy);
  return 0;
}

void TransformGroup::Update() {
  // The hook runs before the group's update, so changes it makes are already in place there.
  RunHook();
  NodeGroup::Update();
}

void TransformGroup::Draw(DrawContext* context) {
  if (!IsShown()) return;
  WithTransform([&] { NodeGroup::Draw(context); });
}

bool TransformGroup::FindCover(const Rect& clip, const Surface* target, const Node** cover) const {
  return !IsShown() || NodeGroup::FindCover(clip, target, cover);
}
