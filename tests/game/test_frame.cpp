// The frame the game tests run: the scene's waits link against it; no test here waits yet.
#include "base/frame_wait.h"
#include "platform/clock.h"

int32_t WaitFrame() {
  AdvanceVirtualClock(1);
  return 1;
}
