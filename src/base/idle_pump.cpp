/*
 * Holds the running frame count and the one pump pointer; while that is null, RunIdlePump does
 * nothing.
 */
#include "base/idle_pump.h"

namespace {
uint32_t frames = 0;
IdlePumpFunction idlePump = nullptr;
}  // namespace

void CountFrame() { ++frames; }
uint32_t FramesCounted() { return frames; }
void SetIdlePump(IdlePumpFunction pump) { idlePump = pump; }

void RunIdlePump() {
  if (idlePump) idlePump();
}
