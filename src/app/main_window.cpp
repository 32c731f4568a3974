/*
 * Handles the window messages that activation, painting and the full-screen menu bar depend on,
 * and passes the rest to WindowBase. The display, screen and menu are borrowed pointers that
 * start-up sets, and a message that needs one still null goes to the base. UpdateMenuBar switches
 * the screen mode and keeps the bar in step with it. The cursor shape is kept apart from the
 * window, in a file-level variable.
 */
#include "app/main_window.h"

#include <iterator>

#include "app/display.h"
#include "app/frame.h"
#include "base/input.h"
#include "scene/buffered_screen.h"
#include "scene/cell_sprite.h"
#include "surface/surface_table.h"

intptr_t MainWindow::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case WM_ACTIVATE:
      if (LowWord(wParam) == WA_ACTIVE || LowWord(wParam) == WA_CLICKACTIVE) {
        CurrentFrameState().input.ReacquireInput();
        return 0;
      }
      break;
    case WM_PAINT:
      if (display_ && screen_) {
        screen_->Repaint(Rect{0, 0, Window()->Screen().ClientWidth(), Window()->Screen().ClientHeight()});
        return 0;
      }
      break;
    case WM_ACTIVATEAPP:
      active_ = wParam != 0 ? 1 : 0;
      // The window's own picture is never lost; the table's surfaces say themselves whether they were.
      if (active_) RestoreLostSurfaces();
      // Done on losing activation as well as on gaining it.
      CurrentFrameState().input.ReacquireInput();
      return 0;
    case WM_MOUSEMOVE:
      if (display_ && !display_->IsWindowed() && menu_ && Window()) {
        uint32_t y = HighWord(uintptr_t(lParam));
        // Rows 0 and 1 bring the bar in and row 2 onwards takes it away. Checking GetMenu limits
        // the change to the crossing, not every move.
        if (y < 2 && !Window()->Bar().GetMenu()) {
          Window()->Bar().SetMenu(menu_);
          Window()->Bar().DrawMenuBar();
        } else if (y >= 2 && Window()->Bar().GetMenu()) {
          Window()->Bar().SetMenu(nullptr);
        }
        return 0;
      }
      break;
    default: break;
  }
  return WindowBase::HandleMessage(message, wParam, lParam);
}

int MainWindow::UpdateMenuBar() {
  if (!display_) return 0;
  if (display_->IsWindowed()) {
    Window()->Bar().SetMenu(nullptr);
    display_->SetFullScreen(1);
    // If the switch to full screen did not take, the display is still windowed and the bar taken
    // off above is put back.
    if (display_->IsWindowed() && menu_) Window()->Bar().SetMenu(menu_);
  } else {
    Window()->Bar().SetMenu(menu_);
    display_->SetFullScreen(0);
  }
  return 1;
}

namespace {

int32_t cursorShape = 0;

// The three 16 x 16 cells of the cursor sheet, with the hot spot as the cell's offset.
constexpr SpriteCell kCursorCells[] = {
    {16, 16, 0, 0, Rect{0, 0, 16, 16}},
    {16, 16, 4, 0, Rect{16, 0, 32, 16}},
    {16, 16, 8, 8, Rect{112, 0, 128, 16}},
};

}  // namespace

void SetCursorShape(int32_t n) {
  cursorShape = n;
  CellSprite* cursor = MainScreen ? MainScreen->CursorSprite() : nullptr;
  // The sprite is handed a pointer into a table that lasts for the whole program, so it cannot
  // dangle.
  if (cursor && n >= 0 && n < int32_t(std::size(kCursorCells))) cursor->SetCell(&kCursorCells[n]);
}

int32_t CursorShape() { return cursorShape; }
