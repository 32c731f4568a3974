// The menu items a story pass enables, greys and relabels. The application installs the functions
// that reach its menu bar; until it does (or without a menu) nothing happens.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

enum GameMenuItem : uint32_t {
  kMenuBackToTitle = 40003,
  kMenuSave = 40010,
  kMenuLoad = 40011,
  kMenuStepBack = 40012,
  kMenuDebugWindow = 40013,
  kMenuSoundSettings = 40027,
  kMenuSystemSettings = 40028,
  kMenuHeroName = 40029,
};

using MenuItemEnabler = std::function<void(uint32_t id, bool enabled)>;
void SetMenuItemEnabler(MenuItemEnabler enabler);
void EnableGameMenuItem(uint32_t id, bool enabled);

// Gives the item a new label (CP932, "&X" marking the mnemonic) and answers the one it had; empty
// when there is no such item.
using MenuItemLabeler = std::function<std::string(uint32_t id, std::string_view label)>;
void SetMenuItemLabeler(MenuItemLabeler labeler);
std::string RelabelGameMenuItem(uint32_t id, std::string_view label);
