#include "base/frame_wait.h"

#include <cstdlib>

#include "base/debug.h"
#include "base/input.h"

namespace {
FrameWait* installed = nullptr;

// A wait with no frames to run would never end, and a request would be lost.
FrameWait& Installed(const char* caller) {
  if (!installed) {
    DebugPrintf("%s: no frame wait installed\n", caller);
    std::abort();
  }
  return *installed;
}
}  // namespace

void SetFrameWait(FrameWait* frames) { installed = frames; }

int32_t WaitFrame() { return Installed("WaitFrame").RunFrame(); }

const InputSnapshot& InputState() {
  static const InputSnapshot none;
  return installed ? installed->Snapshot() : none;
}

void PostMenuRequest(MenuRequest request) { Installed("PostMenuRequest").PostMenuRequest(request); }
