// One object that is both a sprite and the 32-bit surface it shows, with one reference count: text
// canvases, window backgrounds and composed pictures draw into it, and the sprite redraws only the
// part of it that changed.
#pragma once
#include <cstdint>

#include "scene/cell_sprite.h"
#include "surface/surface32.h"

class CanvasSprite : public CellSprite, public Surface32 {
 public:
  // A w x h canvas of transparent black, shown whole and marked dirty. A size that cannot be made
  // gives an empty canvas (no pixels, nothing shown, drawing into it does nothing).
  CanvasSprite(int32_t width, int32_t height);

  // Both the surface's Release and the node's Destroy: while someone else still holds a reference
  // the canvas only leaves the tree and drops one; the last one destroys it. Answers the new count.
  int Release() override;
  int Destroy() override { return Release(); }
};
