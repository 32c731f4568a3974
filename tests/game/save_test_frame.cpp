// The quick-load button leaves its request in the menu request word, which the application defines;
// the game tests link without it. Weak, so that a definition of a test's own takes its place.
#include "base/frame_wait.h"

__attribute__((weak)) int32_t MenuRequest = 0;
