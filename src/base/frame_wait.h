// The frame wait every waiting piece of code calls once per step. Declared here for the lower
// layers; the application layer defines it (one frame: messages, input, tasks, update and draw).
#pragma once
#include <cstdint>

int32_t WaitFrame();

// What the next frame turns into a ScriptException; the values are the menu's own codes.
enum class MenuRequest : int32_t {
  None = 0,
  BackToTitle = 1,
  LoadSlot = 2,  // the slot the game data's requestedSlot names
  StepBack = 3,
};

// Leaves the request for the next frame (the menu commands and the quick-load button post it).
// Defined beside WaitFrame.
void PostMenuRequest(MenuRequest request);
