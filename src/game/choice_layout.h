// The arithmetic of the choice box: its cell of the SYSTEM sheet by number of options, and where
// each option's text and hit rectangle lie.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/rect.h"
#include "surface/sprite_cell.h"

inline constexpr int32_t kMaxChoiceOptions = 3;
// The box sprite's place on the screen and the text pane's place and size.
inline constexpr int32_t kChoiceBoxX = 108;
inline constexpr int32_t kChoiceBoxY = 148;
inline constexpr int32_t kChoicePaneX = 40;
inline constexpr int32_t kChoicePaneY = 152;
inline constexpr int32_t kChoicePaneWidth = 720;
inline constexpr int32_t kChoicePaneHeight = 126;
inline constexpr int32_t kChoiceFontSize = 32;
// The options (and the turn banner's number) are printed in this face, not the settings' one,
// with antialiased glyphs.
inline constexpr const char kChoiceFace[] = "ＭＳ 明朝";
inline constexpr uint32_t kAntialiasedGlyphs = 0x8000;

// The sheet cell of a box for 1 to 3 options (584 wide, 40, 82 or 124 high, all from (72, 240)).
SpriteCell ChoiceBoxCell(int32_t options);

struct ChoiceOption {
  int32_t x = 0;  // the text's pen in the pane, centred
  int32_t y = 0;
  int32_t width = 0;  // 16 per byte of text
  Rect hit;           // screen rectangle the pointer selects it in
};
ChoiceOption ChoiceOptionLayout(size_t textBytes, int32_t index);
