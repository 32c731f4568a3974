// The frame the game tests run: the scene's waits link against it. A fixture that draws and plays
// input in its frames installs its own frame here; without one a frame advances the virtual clock
// by a millisecond.
#include "game/test_frame.h"

#include "platform/clock.h"

int32_t (*TestFrame)() = nullptr;

int32_t WaitFrame() {
  if (TestFrame) return TestFrame();
  AdvanceVirtualClock(1);
  return 1;
}
