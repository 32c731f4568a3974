/*
 * Enables or greys one menu item and redraws the bar, doing nothing before CreateGameWindow has
 * set MainMenu.
 */
#include "app/game_app.h"
#include "game/menu_items.h"

void EnableGameMenuItem(uint32_t id, bool enabled) {
  if (!MainMenu) return;
  MainMenu->Enable(id, enabled);
  if (MainHwnd) MainHwnd->DrawMenuBar();
}
