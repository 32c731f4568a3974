// The rectangles a screen redraws: with the merge flag 0 one union of everything added, otherwise
// separate rectangles, dropping those another covers.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/rect.h"

class DirtyRectList {
 public:
  static constexpr int32_t kCapacity = 500;

  explicit DirtyRectList(int32_t capacity = kCapacity);

  // merge flag as given, count 0, first item empty.
  void Reset(int32_t merge);
  // A full list folds everything into one union rectangle rather than losing the new one.
  void Add(const Rect& r);

  int32_t Capacity() const { return capacity_; }
  int32_t Count() const { return count_; }
  int32_t Merge() const { return merge_; }
  Rect& Item(int32_t i) { return items_[static_cast<size_t>(i)]; }
  const Rect& Item(int32_t i) const { return items_[static_cast<size_t>(i)]; }

 private:
  int32_t capacity_;
  int32_t count_ = 0;
  std::vector<Rect> items_;
  int32_t merge_ = 0;
};
