// What a draw pass hands down the tree: the surface to draw on, where rendered rectangles are
// presented, the rectangle being redrawn and the sprite that paints over all of it.
#pragma once
#include "platform/rect.h"

class Surface;
class Presenter;
class Node;

struct DrawContext {
  Surface* target = nullptr;       // set by the buffered screen to its back surface
  Presenter* presenter = nullptr;  // the window's presenter (the frame function fills it in)
  Rect clip;                       // screen coordinates; set by Screen::Render per rectangle
  // Set by Screen::Render when one sprite covers the whole clip: the sprites before it draw nothing
  // (the first one to meet it clears it).
  const Node* cover = nullptr;
};
