/*
 * Runs frames until a key, a frame count or the clock ends the wait. Step runs each frame and
 * gathers its pressed word; the counted and timed waits then ask Ending whether the snapshot left
 * by that frame ends them, and Report hands over what was gathered.
 */
#include "base/frame_wait.h"
#include "base/input.h"
#include "platform/clock.h"

namespace {

// One frame of a wait: the frame's pressed word joins the accumulator.
void Step(uint32_t& accumulated) {
  WaitFrame();
  accumulated |= InputState().pressed;
}

// The word that ends a wait in this frame, or 0.
uint32_t Ending(int mode, bool advanceWithoutBit) {
  if (((mode & 1) || (advanceWithoutBit && mode == 0)) && (InputState().pressed & kInputAdvanceMask))
    return InputState().pressed;
  // Tests held rather than pressed, so a skip key that is already down ends the wait on its first
  // frame.
  if ((mode & 2) && (InputState().held & kInputSkipMask)) return InputState().held;
  return 0;
}

void Report(uint32_t accumulated, uint32_t* pressedDuring) {
  if (pressedDuring) *pressedDuring = accumulated;
}

}  // namespace

uint32_t WaitInput(int frames, int mode, uint32_t* pressedDuring) {
  uint32_t accumulated = 0, answer = 0;
  // Zero frames means no limit; mode 0 then ends on an advance press, since nothing else could end
  // it.
  if (frames == 0) {
    for (;;) {
      Step(accumulated);
      if ((answer = Ending(mode, true)) != 0) break;
    }
    if (mode & 1) {
      while (InputState().held & kInputAdvanceMask) Step(accumulated);
    }
  } else {
    for (int i = 0; i < frames; ++i) {
      Step(accumulated);
      if ((answer = Ending(mode, false)) != 0) break;
    }
  }
  Report(accumulated, pressedDuring);
  return answer;
}

uint32_t WaitInputTimeout(uint32_t milliseconds, int mode, uint32_t* pressedDuring) {
  // Zero means no time limit, not an immediate return.
  if (milliseconds == 0) return WaitInput(0, mode, pressedDuring);
  uint32_t accumulated = 0, answer = 0;
  const uint32_t start = TimeGetTime();
  for (;;) {
    Step(accumulated);
    if ((answer = Ending(mode, false)) != 0) break;
    // Tested after the frame, so at least one frame runs and a key in the last one wins over the
    // timeout.
    if (TimeGetTime() - start >= milliseconds) break;
  }
  Report(accumulated, pressedDuring);
  return answer;
}

uint32_t WaitClickRelease(uint32_t* pressedDuring) {
  uint32_t accumulated = 0, answer = 0;
  do {
    Step(accumulated);
  } while (!(InputState().pressed & kInputAdvanceMask));
  // Taken before the release loops, whose frames replace the snapshot.
  answer = InputState().pressed;
  while (InputState().held & kInputAdvanceMask) Step(accumulated);
  // Keys still held are waited out too; what they press still counts for the wait.
  while (InputState().held != 0) Step(accumulated);
  Report(accumulated, pressedDuring);
  return answer;
}

uint32_t WaitInputTimeoutReleased(uint32_t milliseconds, int mode, uint32_t* pressedDuring) {
  uint32_t accumulated = 0;
  const uint32_t answer = WaitInputTimeout(milliseconds, mode, &accumulated);
  while (InputState().held & kInputAdvanceMask) Step(accumulated);
  Report(accumulated, pressedDuring);
  return answer;
}
