/*
 * Paces frames by one deadline, nextRefreshMs_, moved on by timer waits and blocking presents
 * alike.
 */
#include "platform/present_pacer.h"

#include <cstdint>

#include "platform/clock.h"

double PresentPacer::RefreshPeriodMs() const { return 1000.0 / (refreshRate_ > 0 ? refreshRate_ : 60); }

void PresentPacer::WaitRefreshTimer() {
  if (IsVirtualClock()) return;
  double period = RefreshPeriodMs();
  double now = TimeGetTime();
  // A deadline more than a period off restarts at now, so a long stall is not followed by a burst
  // of unwaited frames.
  if (nextRefreshMs_ > now + period || nextRefreshMs_ < now - period) nextRefreshMs_ = now;
  if (nextRefreshMs_ > now) SleepMs(uint32_t(nextRefreshMs_ - now + 0.5));
  nextRefreshMs_ += period;
}

void PresentPacer::PaceAfterPresent(double presentMs, bool vsync) {
  if (IsVirtualClock()) return;
  double period = RefreshPeriodMs();
  if (vsync && presentMs >= period / 4) {
    nextRefreshMs_ = double(TimeGetTime()) + period;
    return;
  }
  WaitRefreshTimer();
}
