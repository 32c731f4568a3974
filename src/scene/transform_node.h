// A node placed by a transform: position, pivot, scale, rotation and pre-rotation, composed into the
// current matrix while the tree is walked.
#pragma once
#include <cstdint>

#include "platform/rect.h"
#include "scene/matrix4.h"
#include "scene/node.h"
#include "scene/point.h"

// The transform values accumulated along the tree (angles as floats in 16-bit units).
struct TransformState {
  float position[3] = {0, 0, 0};
  float pivot[3] = {0, 0, 0};
  float scale[3] = {1, 1, 1};
  float rotation[3] = {0, 0, 0};
  float preRotation[3] = {0, 0, 0};
};

class TransformNode : public virtual Node {
 public:
  using Hook = void (*)(TransformNode*);
  // Which parts of the transform apply (position always does).
  static constexpr uint32_t kUsePivot = 1;
  static constexpr uint32_t kUseScale = 2;
  static constexpr uint32_t kUseRotation = 4;
  static constexpr uint32_t kUsePreRotation = 8;

  explicit TransformNode(int32_t userValue = 0);

  // Position from integers (z unchanged).
  virtual void SetPosPt(const Point* point);
  virtual void SetPos(float x, float y);
  // The screen rectangle of a sized group; nothing here.
  virtual void GetBounds(Rect* out);
  // Adds the screen position of the node's origin to each point: only the position passes through
  // the parents' transforms, not the node's own pivot, scale or rotations.
  virtual void LocalToScreenPoints(Point* points, int count);
  virtual void LocalToScreenRect(Rect* rect);
  virtual void ScreenToLocalPoints(Point* points, int count);
  virtual void ScreenToLocalRect(Rect* rect);
  // Pre-rotation, position, rotation, scale, minus the pivot, as the flags say, onto M (null: nothing).
  virtual void ApplyTransform(Matrix4* m);
  // Adds the node's values to S (scale multiplies), whatever the flags say (null: nothing).
  virtual void AccumulateState(TransformState* s);

  // matrix = CurrentMatrix, state = identity, then the parent's own, when it has them.
  void ResetState();
  void Update() override;
  int HandleMessage(uint32_t message, MsgArg a, MsgArg b) override;

  int32_t UserValue() const { return userValue_; }
  Hook GetHook() const { return hook_; }
  void SetHook(Hook hook) { hook_ = hook; }
  Matrix4* GetMatrix() const { return matrix_; }
  const float* Position() const { return position_; }
  float PosX() const { return position_[0]; }
  float PosY() const { return position_[1]; }
  void SetPosZ(float z) { position_[2] = z; }
  void SetPivot(float x, float y, float z);
  void SetScale(float x, float y, float z);
  void SetRotation(int32_t x, int32_t y, int32_t z);
  void SetPreRotation(int32_t x, int32_t y, int32_t z);
  uint32_t TransformFlags() const { return transformFlags_; }
  void SetTransformFlags(uint32_t flags) { transformFlags_ = flags; }
  const TransformState& State() const { return state_; }

 protected:
  // The parents' world transform: the identity, then (with a parent) GetWorldTransform up the tree.
  void WorldTransform(Matrix4* m, TransformState* s) const;
  // The node's origin on the screen.
  Point ScreenOrigin() const;
  // Runs the hook when one is set.
  void RunHook();

  int32_t userValue_;
  Hook hook_ = nullptr;
  Matrix4* matrix_;
  float position_[3] = {0, 0, 0};
  float pivot_[3] = {0, 0, 0};
  float scale_[3] = {1, 1, 1};
  int32_t rotation_[3] = {0, 0, 0};
  int32_t preRotation_[3] = {0, 0, 0};
  uint32_t transformFlags_ = kUsePivot | kUseScale;
  TransformState state_;
};
