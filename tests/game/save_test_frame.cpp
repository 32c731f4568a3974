// The save tests run no frames, but the display code linked with them calls the frame wait. Weak, so
// that a test of this program that drives frames of its own supplies the one used.
#include "base/frame_wait.h"

__attribute__((weak)) int32_t WaitFrame() { return 0; }

// The quick-load button leaves its request here; the application defines the word.
__attribute__((weak)) int32_t MenuRequest = 0;
