// The message and auto-advance speeds the menu and the settings file choose by index.
#pragma once
#include <cstdint>

// Per-character wait factor in percent (100 until an index is applied).
extern int32_t MessageSpeed;
// Auto-advance value: the page wait pauses twice this many milliseconds (100 ms for 0).
extern int32_t AutoSpeed;

// Indices outside the tables leave the speed as it is.
void SetMessageSpeed(int32_t index);
void SetAutoSpeed(int32_t index);
int32_t GetMessageSpeedIndex();
int32_t GetAutoSpeedIndex();
