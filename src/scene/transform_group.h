// A transform node that is also a group and has a size. The world root is one.
#pragma once
#include <cstdint>

#include "scene/matrix_stack.h"
#include "scene/node_group.h"
#include "scene/transform_node.h"

class TransformGroup : public TransformNode, public virtual NodeGroup {
 public:
  explicit TransformGroup(int32_t userValue = 0);

  // The group's screen rectangle: its origin through the parents, its size through the scales.
  void GetBounds(Rect* out) override;
  // Answers the transform messages for its children and the hit test (topmost child first).
  int HandleMessage(uint32_t message, MsgArg a, MsgArg b) override;
  void Update() override;
  // When shown: composes its transform into the current matrix around its children's Draw.
  void Draw(DrawContext* context) override;
  // A hidden group draws nothing; a shown one looks at its children.
  bool FindCover(const Rect& clip, const Surface* target, const Node** cover) const override;

  int16_t Width() const { return width_; }
  int16_t Height() const { return height_; }
  void SetSize(int16_t width, int16_t height) {
    width_ = width;
    height_ = height;
  }

 protected:
  // Runs f with the current matrix mapping the group's coordinates to the screen (the parent's
  // state and matrix, the group's own values on top), and restores the matrix afterwards.
  template <typename F>
  void WithTransform(F&& f) {
    ResetState();
    AccumulateState(&state_);
    MatrixSave save(matrix_);
    ApplyTransform(matrix_);
    f();
  }

 private:
  int HitTestChildren(Point* point, Node** result);

  int16_t width_ = 0;
  int16_t height_ = 0;
};

// The root of the scene tree, made at start-up.
extern TransformGroup* WorldRoot;
