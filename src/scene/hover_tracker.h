// Which button of a table of rectangles lies under the pointer, and whether that changed: the hover
// state of every menu screen.
#pragma once
#include <cstdint>

#include "platform/rect.h"

class TransformNode;

struct HoverTracker {
  int32_t hit = -2;       // the latest hit test (-1 none)
  int32_t lastHit = -2;   // the previous update's hit (-2 before the first)
  int32_t previous = -1;  // the item under the pointer before this update
  int32_t current = -1;   // the item under the pointer now (-1 none)
  int32_t changed = 0;    // 1 when this update changed the current item
  int32_t x = -1;         // the pointer as remembered by the last update that kept it
  int32_t y = -1;

  void Reset() { *this = HoverTracker{}; }
  // The pointer in screen coordinates, made local to node when one is given. Answers the item under
  // the pointer (-1 none). The first update after Reset always reports a change.
  int32_t Update(const Rect* rects, int32_t count, int32_t x, int32_t y, TransformNode* node);
};
