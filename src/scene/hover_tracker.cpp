/*
 * Hit-tests the pointer against the rectangles and compares the result with the state kept from
 * the previous call to detect a change.
 */
#include "scene/hover_tracker.h"

#include "base/services.h"
#include "scene/point.h"
#include "scene/transform_node.h"

int32_t HoverTracker::Update(const Rect* rects, int32_t count, int32_t px, int32_t py, TransformNode* node) {
  if (node) {
    Point p{px, py};
    node->ScreenToLocalPoints(&p, 1);
    px = p.x;
    py = p.y;
  }
  changed = 0;
  hit = HitTestRects(rects, count, px, py);
  if (hit >= 0) {
    if (hit != lastHit || px != x || py != y) {
      const bool newItem = hit != lastHit;
      previous = current;
      current = hit;
      changed = previous != hit ? 1 : 0;
      if (newItem) lastHit = hit;
      return hit;
    }
  } else if (lastHit != -1) {
    previous = current;
    current = -1;
    lastHit = -1;
    changed = 1;
  }
  x = px;
  y = py;
  return current;
}
