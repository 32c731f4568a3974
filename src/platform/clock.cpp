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
