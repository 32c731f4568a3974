/*
 * Forwards menu changes and label requests through two installed function pointers; while a
 * pointer is null, enabling does nothing and relabelling answers an empty string.
 */
#include "game/menu_items.h"

namespace {
MenuItemEnabler enabler = nullptr;
MenuItemLabeler labeler = nullptr;
}  // namespace

void SetMenuItemEnabler(MenuItemEnabler function) { enabler = function; }

void EnableGameMenuItem(uint32_t id, bool enabled) {
  if (enabler) enabler(id, enabled);
}

void SetMenuItemLabeler(MenuItemLabeler function) { labeler = function; }

std::string RelabelGameMenuItem(uint32_t id, std::string_view label) {
  return labeler ? labeler(id, label) : std::string();
}
