/*
 * Gathers the areas to repaint in an array whose size is fixed at construction. Reset must choose
 * the mode before a round of Add calls.
 */
#include "scene/dirty_rect_list.h"

namespace {
bool Holds(const Rect& outer, const Rect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}
}  // namespace

// At least one item is allocated, because Reset and the union paths write item 0 unconditionally.
DirtyRectList::DirtyRectList(int32_t capacity)
    : capacity_(capacity > 0 ? capacity : 1), items_(static_cast<size_t>(capacity_)) {}

void DirtyRectList::Reset(int32_t merge) {
  merge_ = merge;
  count_ = 0;
  // Union mode reads item 0 even at count 0, so an old rectangle would otherwise join the new
  // round.
  items_[0] = {};
}

void DirtyRectList::Add(const Rect& r) {
  if (count_ >= capacity_) {
    // Dropping the rectangle would leave stale pixels on the screen: redraw their union instead.
    Rect all = r;
    for (int32_t i = 0; i < count_; ++i) all = UnionRect(all, items_[static_cast<size_t>(i)]);
    items_[0] = all;
    count_ = 1;
    return;
  }
  if (merge_ == 0) {
    items_[0] = UnionRect(items_[0], r);
    count_ = 1;
    return;
  }
  for (int32_t i = 0; i < count_; ++i)
    if (Holds(items_[static_cast<size_t>(i)], r)) return;
  // Covered items are blanked in place and still counted, so readers of Item can meet empty
  // rectangles.
  for (int32_t i = 0; i < count_; ++i)
    if (Holds(r, items_[static_cast<size_t>(i)])) items_[static_cast<size_t>(i)] = {};
  items_[static_cast<size_t>(count_++)] = r;
}
