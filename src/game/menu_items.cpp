/*
 * Holds the two installed menu functions in file-scope variables and forwards requests to them;
 * while no labeler is installed, relabelling answers an empty string.
 */
#include "game/menu_items.h"

#include <utility>

namespace {
MenuItemEnabler enabler;
MenuItemLabeler labeler;
}  // namespace

void SetMenuItemEnabler(MenuItemEnabler function) { enabler = std::move(function); }

void EnableGameMenuItem(uint32_t id, bool enabled) {
  if (enabler) enabler(id, enabled);
}

void SetMenuItemLabeler(MenuItemLabeler function) { labeler = std::move(function); }

std::string RelabelGameMenuItem(uint32_t id, std::string_view label) {
  return labeler ? labeler(id, label) : std::string();
}
