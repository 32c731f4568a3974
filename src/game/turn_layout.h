// Where the turn-selection screen puts its buttons: four letters, or pairs of them merged into one
// wide button when the story's variables say so.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/rect.h"

struct TurnButton {
  const char* picture;  // picture name without the "_0" (normal) or "_1" (hover) ending
  Rect rect;            // screen rectangle; the sprite sits at its top-left corner
  int32_t number;       // the branch the button answers
};

// mergeAB when "A010" or "B010" is non-zero, mergeCD when "C010" or "D010" is.
std::vector<TurnButton> TurnButtonLayout(bool mergeAB, bool mergeCD);
