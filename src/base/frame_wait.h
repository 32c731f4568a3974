// The frame wait every waiting piece of code calls once per step. Declared here for the lower
// layers; the application layer defines it (one frame: messages, input, tasks, update and draw).
#pragma once
#include <cstdint>

int32_t WaitFrame();

// The pending menu request the next frame turns into a ScriptException: 0 none, 1 back to the
// title, 2 load the chosen slot, 3 step back. Set by the menu commands and the quick-load button.
extern int32_t MenuRequest;
