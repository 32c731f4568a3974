// The 16-bit form of the canvas sprite: one object that is both a sprite and the 5-5-5 surface it
// shows, with one reference count.
#pragma once
#include <cstdint>

#include "scene/cell_sprite.h"
#include "surface/surface16.h"

class CanvasSprite16 : public CellSprite, public Surface16 {
 public:
  // A w x h canvas of transparent black (every flag set), shown whole and marked dirty. A size that
  // cannot be made (or is not positive) gives an empty canvas (no pixels, nothing shown, drawing into it does nothing).
  CanvasSprite16(int32_t width, int32_t height);

  // Both the surface's Release and the node's Destroy: while someone else still holds a reference
  // the canvas only leaves the tree and drops one; the last one destroys it. Answers the new count.
  int Release() override;
  int Destroy() override { return Release(); }
};
