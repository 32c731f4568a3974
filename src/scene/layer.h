// A group that takes part in dirty-rectangle rendering: it passes the collection messages down to
// its children and repaint requests up to its parent.
#pragma once
#include "scene/transform_group.h"

class Layer : public TransformGroup {
 public:
  Layer() = default;

  // The position as floats, through the virtual SetPos.
  void SetPosPt(const Point* point) override;
  // Moves the layer and marks everything below it moved.
  void SetPos(float x, float y) override;
  // A change of the shown bit marks everything below it changed.
  void SetFlags(uint16_t mask, int on) override;
  int HandleMessage(uint32_t message, MsgArg a, MsgArg b) override;
};
