// A message box in a small window of its own, for when the game window cannot draw one (it has no
// renderer yet, or it is gone): centred on the desktop, titled with the caption, sized to the box,
// drawn with the body and the Japanese font of the boxes in the game window.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/rect.h"

class InputScript;

// The ways a box can be shown first. A box whose own window cannot be made goes to the video
// driver's own box, and from there to stderr.
enum class MessageBoxRoute { kGameWindow, kOwnWindow, kStderr };

// windowCanDraw: the game window exists and has a renderer. videoDriver: SDL's video driver (the
// current one, else the one asked for), null when none is named. Under the dummy and offscreen
// drivers no window can be seen: a box the game window cannot draw goes to stderr.
MessageBoxRoute ChooseMessageBoxRoute(bool windowCanDraw, const char* videoDriver);

struct MessageBoxWindowLayout {
  int width = 0;  // the window's client area
  int height = 0;
  std::vector<Rect> buttons;   // window coordinates, in the buttons' order
  bool fontHasGlyphs = false;  // the font has every character of the text and the buttons
};

// The layout of the box's window, as ShowMessageBoxWindow makes it; no window is made.
MessageBoxWindowLayout LayOutMessageBoxWindow(std::string_view text, std::string_view caption, unsigned flags);

// Shows the box in its own window until a button answers it; 0 when the window cannot be made.
// owner: SDL's id of the window the box belongs to (kept under it, given the keyboard back after
// it), 0 for none. With a script the window takes one batch of its events a pass instead of SDL's
// queue (tests), and answers the default button once the script has run out. A quit signal ends
// the box with the answer that changes nothing.
int ShowMessageBoxWindow(std::string_view text, std::string_view caption, unsigned flags, uint32_t owner,
                         InputScript* script = nullptr);
