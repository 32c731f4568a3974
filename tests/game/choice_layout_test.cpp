/*
 * Pins down the geometry of the choice box: which cell of the picture serves one to three options,
 * and where an option's text and click rectangle land.
 */
#include "game/choice_layout.h"

#include <gtest/gtest.h>

namespace {

TEST(ChoiceLayout, BoxCellsByOptionCount) {
  for (int n = 1; n <= 3; ++n) {
    const SpriteCell cell = ChoiceBoxCell(n);
    EXPECT_EQ(cell.width, 584);
    EXPECT_EQ(cell.height, 40 + 42 * (n - 1));
    EXPECT_EQ(cell.source, (Rect{72, 240, 656, 240 + cell.height}));
  }
}

TEST(ChoiceLayout, OptionsCentredWithHitRectangles) {
  const struct {
    size_t bytes;
    int32_t index, x, y, width;
    Rect hit;
  } cases[] = {
      {10, 0, 280, 0, 160, {192, 148, 608, 188}},
      {10, 2, 280, 84, 160, {192, 232, 608, 272}},
      {26, 1, 152, 42, 416, {192, 190, 608, 230}},  // exactly the narrow width: its own span
      {30, 1, 120, 42, 480, {160, 190, 640, 230}},
      {50, 0, -40, 0, 800, {0, 148, 800, 188}},  // wider than the pane: division toward zero
      {51, 0, -48, 0, 816, {-8, 148, 808, 188}},
  };
  for (const auto& c : cases) {
    // Expected widths are 16 pixels a byte, centred in 720: 10 bytes give 160 and x = (720 - 160)
    // / 2 = 280. The hit rectangle is centred on 400.
    const ChoiceOption option = ChoiceOptionLayout(c.bytes, c.index);
    EXPECT_EQ(option.x, c.x) << c.bytes;
    EXPECT_EQ(option.y, c.y) << c.bytes;
    EXPECT_EQ(option.width, c.width) << c.bytes;
    EXPECT_EQ(option.hit, c.hit) << c.bytes;
  }
}

}  // namespace
