// The menu items a story pass enables and greys. The application installs the function that
// reaches its menu bar; until it does (or without a menu) nothing happens.
#pragma once
#include <cstdint>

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

using MenuItemEnabler = void (*)(uint32_t id, bool enabled);
void SetMenuItemEnabler(MenuItemEnabler enabler);
void EnableGameMenuItem(uint32_t id, bool enabled);
