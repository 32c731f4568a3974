#include "game/menu_items.h"

namespace {
MenuItemEnabler enabler = nullptr;
}

void SetMenuItemEnabler(MenuItemEnabler function) { enabler = function; }

void EnableGameMenuItem(uint32_t id, bool enabled) {
  if (enabler) enabler(id, enabled);
}
