#include <gtest/gtest.h>

#include "app/main_window.h"
#include "scene/buffered_screen.h"
#include "scene/cell_sprite.h"
#include "surface/surface.h"

namespace {

// The game makes its screen without a cursor sheet; this one has a cursor sprite on the sheet.
struct CursorScreen : BufferedScreen {
  explicit CursorScreen(Surface* sheet) {
    cursor_ = new CellSprite(sheet, nullptr, 0);
    cursor_->Params().mode = kBltSourceAlpha;
  }
};

TEST(CursorShape, WithoutACursorSpriteOnlyTheShapeIsRemembered) {
  BufferedScreen screen;
  MainScreen = &screen;
  ASSERT_EQ(nullptr, screen.CursorSprite());
  SetCursorShape(2);
  EXPECT_EQ(2, CursorShape());
  SetCursorShape(0);
  EXPECT_EQ(0, CursorShape());
  MainScreen = nullptr;
  SetCursorShape(1);  // no screen at all
  EXPECT_EQ(1, CursorShape());
  SetCursorShape(0);
}

TEST(CursorShape, TheCursorSpriteShowsTheShapesCell) {
  Surface* sheet = CreateSurface(32);
  ASSERT_NE(nullptr, sheet);
  ASSERT_TRUE(sheet->Create(128, 16));
  auto* screen = new CursorScreen(sheet);
  MainScreen = screen;
  CellSprite* cursor = screen->CursorSprite();
  ASSERT_NE(nullptr, cursor);
  struct Case {
    int32_t shape;
    int16_t xOffset, yOffset;
    Rect source;
  };
  for (const Case& c :
       {Case{1, 4, 0, Rect{16, 0, 32, 16}}, Case{2, 8, 8, Rect{112, 0, 128, 16}}, Case{0, 0, 0, Rect{0, 0, 16, 16}}}) {
    SetCursorShape(c.shape);
    EXPECT_EQ(c.shape, CursorShape());
    const SpriteCell& cell = cursor->Cell();
    EXPECT_EQ(16, cell.width) << c.shape;
    EXPECT_EQ(16, cell.height) << c.shape;
    EXPECT_EQ(c.xOffset, cell.xOffset) << c.shape;
    EXPECT_EQ(c.yOffset, cell.yOffset) << c.shape;
    EXPECT_EQ(c.source, cell.source) << c.shape;
  }
  // A shape without a cell is remembered and leaves the sprite as it was.
  SetCursorShape(3);
  EXPECT_EQ(3, CursorShape());
  EXPECT_EQ((Rect{0, 0, 16, 16}), cursor->Cell().source);
  SetCursorShape(-1);
  EXPECT_EQ((Rect{0, 0, 16, 16}), cursor->Cell().source);
  SetCursorShape(0);
  MainScreen = nullptr;
  screen->Destroy();
  sheet->Release();
}

}  // namespace
