// The menu items a story pass enables and greys. The application side defines the function over
// its menu bar; without a menu it does nothing.
#pragma once
#include <cstdint>

enum GameMenuItem : uint32_t {
  kMenuBackToTitle = 40003,
  kMenuSave = 40010,
  kMenuLoad = 40011,
  kMenuStepBack = 40012,
  kMenuDebugWindow = 40013,
};

void EnableGameMenuItem(uint32_t id, bool enabled);
