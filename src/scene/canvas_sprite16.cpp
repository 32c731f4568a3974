#include "scene/canvas_sprite16.h"

CanvasSprite16::CanvasSprite16(int32_t width, int32_t height) : CellSprite(nullptr, nullptr, 0) {
  // A negative height would make a top-down bitmap of that many rows: only positive sizes are made.
  if (width > 0 && height > 0 && Create(width, height)) {
    FillRect(nullptr, 0, 0);
  } else {
    SetClipRect({});
  }
  cell_ = WholeSurfaceCell(this);
  surface_ = this;
  AddDirty(nullptr);
}

int CanvasSprite16::Release() {
  owns_ = 0;
  if (RefCount() > 1) {
    Node::Detach();
    return Surface::Release();
  }
  Node::Destroy();
  return 0;
}
