/*
 * Handles activation, painting and the full-screen menu bar for a game window, and leaves other
 * messages to WindowBase. The display and screen pointers are null outside the run, and painting
 * and mouse movement then fall through to WindowBase as well. The active flag set here is what
 * GameApp copies into the frame state.
 */
#include "app/main_window.h"

#include "app/display.h"
#include "app/frame.h"
#include "base/input.h"
#include "surface/surface_table.h"

intptr_t MainWindow::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case WM_ACTIVATE:
      if (LowWord(wParam) == WA_ACTIVE || LowWord(wParam) == WA_CLICKACTIVE) {
        ReacquireInput();
        return 0;
      }
      break;
    case WM_PAINT:
      if (display_ && screen_) {
        screen_->Repaint(Rect{0, 0, Window()->ClientWidth(), Window()->ClientHeight()});
        return 0;
      }
      break;
    case WM_ACTIVATEAPP:
      active_ = wParam != 0 ? 1 : 0;
      // The window's own picture is never lost; the table's surfaces say themselves whether they were.
      if (active_) RestoreLostSurfaces();
      ReacquireInput();
      return 0;
    case WM_MOUSEMOVE:
      if (display_ && !display_->IsWindowed() && menu_ && Window()) {
        uint32_t y = HighWord(uintptr_t(lParam));
        // Rows 0 and 1 show the bar and row 2 onwards hides it; the GetMenu tests limit SetMenu to
        // actual changes.
        if (y < 2 && !Window()->GetMenu()) {
          Window()->SetMenu(menu_);
          Window()->DrawMenuBar();
        } else if (y >= 2 && Window()->GetMenu()) {
          Window()->SetMenu(nullptr);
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
    Window()->SetMenu(nullptr);
    display_->SetFullScreen(1);
    // Still windowed means the switch did not take effect, so the menu removed above goes back.
    if (display_->IsWindowed() && menu_) Window()->SetMenu(menu_);
  } else {
    Window()->SetMenu(menu_);
    display_->SetFullScreen(0);
  }
  return 1;
}
