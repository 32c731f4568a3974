/*
 * Holds a node's placement and turns it into matrices, accumulated state and coordinate
 * conversions. Two routes reach the parents: WorldTransform asks them to compose a fresh matrix,
 * while ResetState picks up the matrix and state they hold for drawing.
 */
#include "scene/transform_node.h"

#include "scene/matrix_stack.h"
#include "scene/node_group.h"
#include "scene/truncate.h"

TransformNode::TransformNode(int32_t userValue) : userValue_(userValue), matrix_(&CurrentMatrix) {}

// Sets x and y only; position_[2] keeps its value, as in SetPos.
void TransformNode::SetPosPt(const Point* point) {
  position_[0] = static_cast<float>(point->x);
  position_[1] = static_cast<float>(point->y);
}

void TransformNode::SetPos(float x, float y) {
  position_[0] = x;
  position_[1] = y;
}

// A plain node has no size, so the caller's rectangle is left untouched.
void TransformNode::GetBounds(Rect*) {}

// Covers the parents only, not this node's own values; without a parent the result is the identity
// and a default state.
void TransformNode::WorldTransform(Matrix4* m, TransformState* s) const {
  *m = IdentityMatrix;
  *s = TransformState{};
  if (NodeGroup* parent = Parent()) parent->HandleMessage(Msg::GetWorldTransform, ToArg(m), ToArg(s));
}

Point TransformNode::ScreenOrigin() const {
  Matrix4 m;
  TransformState s;
  WorldTransform(&m, &s);
  int16_t p[2];
  m.TransformPoint(position_, p);
  return {p[0], p[1]};
}

// Only the origin's offset is added, without scale or rotation: with the origin at (100, 50), (3,
// 4) becomes (103, 54). Sums wrap on overflow.
void TransformNode::LocalToScreenPoints(Point* points, int count) {
  const Point o = ScreenOrigin();
  for (int i = 0; i < count; ++i) {
    points[i].x = WrapAdd(points[i].x, o.x);
    points[i].y = WrapAdd(points[i].y, o.y);
  }
}

void TransformNode::LocalToScreenRect(Rect* rect) {
  const Point o = ScreenOrigin();
  rect->left = WrapAdd(rect->left, o.x);
  rect->right = WrapAdd(rect->right, o.x);
  rect->top = WrapAdd(rect->top, o.y);
  rect->bottom = WrapAdd(rect->bottom, o.y);
}

void TransformNode::ScreenToLocalPoints(Point* points, int count) {
  Point o;
  // Going through the forward conversion keeps both directions on the same offset.
  LocalToScreenPoints(&o, 1);
  for (int i = 0; i < count; ++i) {
    points[i].x = WrapSub(points[i].x, o.x);
    points[i].y = WrapSub(points[i].y, o.y);
  }
}

void TransformNode::ScreenToLocalRect(Rect* rect) {
  Point o;
  LocalToScreenPoints(&o, 1);
  rect->left = WrapSub(rect->left, o.x);
  rect->right = WrapSub(rect->right, o.x);
  rect->top = WrapSub(rect->top, o.y);
  rect->bottom = WrapSub(rect->bottom, o.y);
}

// Order matters: later steps act nearer the node, so a point has the pivot subtracted first, then
// is scaled, rotated, moved and finally pre-rotated. Swapping steps would, for instance, scale the
// position too.
void TransformNode::ApplyTransform(Matrix4* m) {
  if (!m) return;
  if (transformFlags_ & kUsePreRotation) m->Rotate(preRotation_[0], preRotation_[1], preRotation_[2]);
  m->TranslateVec(position_);
  if (transformFlags_ & kUseRotation) m->Rotate(rotation_[0], rotation_[1], rotation_[2]);
  if (transformFlags_ & kUseScale) m->ScaleVec(scale_);
  if (transformFlags_ & kUsePivot) m->Translate(-pivot_[0], -pivot_[1], -pivot_[2]);
}

// Scales multiply while the other values add up, so s must start from a default state or the
// parents' totals. transformFlags_ is not consulted.
void TransformNode::AccumulateState(TransformState* s) {
  if (!s) return;
  for (int i = 0; i < 3; ++i) {
    s->rotation[i] += static_cast<float>(rotation_[i]);
    s->scale[i] *= scale_[i];
    s->pivot[i] += pivot_[i];
    s->preRotation[i] += static_cast<float>(preRotation_[i]);
    s->position[i] += position_[i];
  }
}

// The defaults come first because a node without a parent keeps them. A parent answers with its
// own current values, so it must have refreshed them before its children ask.
void TransformNode::ResetState() {
  matrix_ = &CurrentMatrix;
  state_ = TransformState{};
  if (NodeGroup* parent = Parent()) parent->HandleMessage(Msg::GetParentState, ToArg(&matrix_), ToArg(&state_));
}

void TransformNode::RunHook() {
  if (hook_) hook_(this);
}

void TransformNode::Update() { RunHook(); }

int TransformNode::HandleMessage(uint32_t message, MsgArg a, MsgArg b) {
  if (message == Msg::RunHook) {
    RunHook();
    return 0;
  }
  return Node::HandleMessage(message, a, b);
}

namespace {
template <typename T>
void Store3(T* v, T x, T y, T z) {
  v[0] = x;
  v[1] = y;
  v[2] = z;
}
}  // namespace

void TransformNode::SetPivot(float x, float y, float z) { Store3(pivot_, x, y, z); }
void TransformNode::SetScale(float x, float y, float z) { Store3(scale_, x, y, z); }
void TransformNode::SetRotation(int32_t x, int32_t y, int32_t z) { Store3(rotation_, x, y, z); }
void TransformNode::SetPreRotation(int32_t x, int32_t y, int32_t z) { Store3(preRotation_, x, y, z); }
