/*
 * Builds a sprite whose surface is itself, so Release clears owns_ first, or the sprite's
 * destructor would release the same object again.
 */
#include "scene/canvas_sprite.h"

CanvasSprite::CanvasSprite(int32_t width, int32_t height) : CellSprite(nullptr, nullptr, 0) {
  if (Create(width, height)) {
    FillRect(nullptr, 0, 0);
  } else {
    SetClipRect({});
  }
  cell_ = WholeSurfaceCell(this);
  surface_ = this;
  AddDirty(nullptr);
}

int CanvasSprite::Release() {
  owns_ = 0;
  if (RefCount() > 1) {
    Node::Detach();
    return Surface::Release();
  }
  Node::Destroy();
  return 0;
}
