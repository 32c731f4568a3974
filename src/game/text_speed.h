// The message and auto-advance speeds the menu and the settings file choose by index.
#pragma once
#include <cstdint>

struct TextSpeeds {
  // Indices outside the tables leave the speed as it is.
  void SetMessageSpeed(int32_t index);
  void SetAutoSpeed(int32_t index);
  int32_t MessageSpeedIndex() const;
  int32_t AutoSpeedIndex() const;

  // Per-character wait factor in percent (100 until an index is applied).
  int32_t messageSpeed = 100;
  // Auto-advance value: the page wait pauses twice this many milliseconds (100 ms for 0).
  int32_t autoSpeed = 1;
};
