#include "game/choice_layout.h"

#include <algorithm>

namespace {
constexpr int32_t kRowPitch = 42;
constexpr int32_t kRowHeight = 40;
constexpr int32_t kBytePitch = 16;
// Short options are hit across the middle of the box.
constexpr int32_t kNarrowWidth = 416;
constexpr int32_t kNarrowLeft = 192;
constexpr int32_t kNarrowRight = 608;
// A text this long already runs far past the pane; the cap keeps the arithmetic in range.
constexpr size_t kByteCap = 4096;
}  // namespace

SpriteCell ChoiceBoxCell(int32_t options) {
  options = std::clamp(options, int32_t(1), kMaxChoiceOptions);
  const int16_t height = int16_t(kRowHeight + kRowPitch * (options - 1));
  SpriteCell cell;
  cell.width = 584;
  cell.height = height;
  cell.source = {72, 240, 72 + 584, 240 + height};
  return cell;
}

ChoiceOption ChoiceOptionLayout(size_t textBytes, int32_t index) {
  ChoiceOption option;
  option.width = kBytePitch * int32_t(std::min(textBytes, kByteCap));
  option.x = (kChoicePaneWidth - option.width) / 2;
  option.y = kRowPitch * index;
  option.hit.top = kChoiceBoxY + kRowPitch * index;
  option.hit.bottom = option.hit.top + kRowHeight;
  if (option.width < kNarrowWidth) {
    option.hit.left = kNarrowLeft;
    option.hit.right = kNarrowRight;
  } else {
    option.hit.left = option.x + kChoicePaneX;
    option.hit.right = option.hit.left + option.width;
  }
  return option;
}
