// The millisecond clock behind every timer, wait and fade. Tests switch it to a virtual clock that
// moves only when told (each message pump advances it by a fixed step).
#pragma once
#include <cstdint>

// Milliseconds since an arbitrary start, wrapping at 2^32 like the multimedia timer.
uint32_t TimeGetTime();
// Sleeps for ms milliseconds; under the virtual clock it advances the clock instead.
void SleepMs(uint32_t ms);
// Sleeps for ms milliseconds of real time, also under the virtual clock (service threads).
void SleepRealMs(uint32_t ms);

void UseVirtualClock(bool on, uint32_t startMs = 0);
bool IsVirtualClock();
void AdvanceVirtualClock(uint32_t ms);
void SetVirtualClock(uint32_t ms);

// The wall-clock date and time in the local time zone, as the save files stamp it.
struct LocalDateTime {
  uint16_t year = 0;
  uint16_t month = 0;      // 1 to 12
  uint16_t dayOfWeek = 0;  // 0 Sunday
  uint16_t day = 0;
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t milliseconds = 0;
};
LocalDateTime GetLocalDateTime();
