/*
 * Serves the time from one of two sources picked by a flag: the system's monotonic clock, counted
 * from static initialisation, or a counter that moves only when it is told to. Reads and sleeps
 * test the same flag, so a loop that sleeps until a deadline also ends under the virtual clock,
 * without real waiting. The local date and time come from the system in both modes.
 */
#include "platform/clock.h"

#include <time.h>

#include <atomic>
#include <cerrno>

namespace {
std::atomic<bool> virtualOn{false};
std::atomic<uint32_t> virtualNow{0};
uint64_t MonotonicMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}
const uint64_t realStart = MonotonicMs();
}  // namespace

uint32_t TimeGetTime() {
  if (virtualOn.load(std::memory_order_relaxed)) return virtualNow.load(std::memory_order_relaxed);
  // The cast keeps the low 32 bits, so the value wraps after about 49.7 days; take differences in
  // uint32_t.
  return static_cast<uint32_t>(MonotonicMs() - realStart);
}

void SleepMs(uint32_t ms) {
  if (virtualOn.load(std::memory_order_relaxed)) {
    virtualNow.fetch_add(ms, std::memory_order_relaxed);
    return;
  }
  SleepRealMs(ms);
}

void SleepRealMs(uint32_t ms) {
  timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // nanosleep writes the time left back into ts, so a signal resumes the remainder instead of
  // restarting the whole wait.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

void UseVirtualClock(bool on, uint32_t startMs) {
  virtualNow.store(startMs);
  virtualOn.store(on);
}
bool IsVirtualClock() { return virtualOn.load(std::memory_order_relaxed); }
void AdvanceVirtualClock(uint32_t ms) { virtualNow.fetch_add(ms, std::memory_order_relaxed); }
void SetVirtualClock(uint32_t ms) { virtualNow.store(ms, std::memory_order_relaxed); }

LocalDateTime GetLocalDateTime() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  LocalDateTime t;
  if (!localtime_r(&now.tv_sec, &local)) return t;
  // tm_year counts from 1900 and tm_mon from 0.
  t.year = static_cast<uint16_t>(local.tm_year + 1900);
  t.month = static_cast<uint16_t>(local.tm_mon + 1);
  t.dayOfWeek = static_cast<uint16_t>(local.tm_wday);
  t.day = static_cast<uint16_t>(local.tm_mday);
  t.hour = static_cast<uint16_t>(local.tm_hour);
  t.minute = static_cast<uint16_t>(local.tm_min);
  t.second = static_cast<uint16_t>(local.tm_sec);
  t.milliseconds = static_cast<uint16_t>(now.tv_nsec / 1000000L);
  return t;
}
