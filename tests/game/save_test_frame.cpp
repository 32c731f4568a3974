// The quick-load button posts its request to the menu, which the application defines; the game
// tests link without it. Weak, so that a definition of a test's own takes its place.
#include "base/frame_wait.h"

MenuRequest LastPostedMenuRequest = MenuRequest::None;

__attribute__((weak)) void PostMenuRequest(MenuRequest request) { LastPostedMenuRequest = request; }
