// What a draw pass hands down the tree: the surface to draw on, where rendered rectangles are
// presented, and the rectangle being redrawn.
#pragma once
#include "platform/rect.h"

class Surface;
class Presenter;

struct DrawContext {
  Surface* target = nullptr;       // set by the buffered screen to its back surface
  Presenter* presenter = nullptr;  // the window's presenter (the frame function fills it in)
  Rect clip;                       // screen coordinates; set by Screen::Render per rectangle
};
