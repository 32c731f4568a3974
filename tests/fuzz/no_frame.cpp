// The game library links against the application's frame; the readers fuzzed here never wait, so a
// frame reached from them is a fault worth stopping on.
#include "base/frame_wait.h"

int32_t MenuRequest = 0;

int32_t WaitFrame() { __builtin_trap(); }
