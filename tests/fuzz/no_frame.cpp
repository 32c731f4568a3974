// The game library links against the application's frame; the readers fuzzed here never wait or
// post menu requests, so reaching either from them is a fault worth stopping on.
#include "base/frame_wait.h"

int32_t WaitFrame() { __builtin_trap(); }
void PostMenuRequest(MenuRequest) { __builtin_trap(); }
