// The pace of the window's presents: where a present does not wait for the vertical blank, the
// refresh timer holds frames to the refresh rate.
#pragma once

class PresentPacer {
 public:
  // The rate frames are paced to where the renderer has no vsync (0: 60).
  void SetRefreshRate(int hz) { refreshRate_ = hz; }

  // Waits for the next tick of the refresh timer.
  void WaitRefreshTimer();
  // After a present that took presentMs: a present that waited for the vertical blank sets the
  // pace; one that returned at once (a renderer that claims vsync but does not block, or no vsync)
  // is paced by the timer.
  void PaceAfterPresent(double presentMs, bool vsync);

 private:
  double RefreshPeriodMs() const;

  int refreshRate_ = 0;
  double nextRefreshMs_ = 0;
};
