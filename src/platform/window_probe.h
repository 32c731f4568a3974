// What the game window shows and where it last drew its parts, read back for tests and the
// end-to-end runner; the game itself never reads these.
//
// ReadClient and ReadMenuBar draw a frame of the window to read, and it counts as one of the
// window's own: it takes the picture's changed rectangle, answers a requested frame, gives ImGui
// the presses held back for it, and posts a menu item clicked in it. A read between pumps so
// changes what the next pump presents and dispatches (it is not counted as a present).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/game_window.h"
#include "platform/presenter.h"
#include "platform/rect.h"

class WindowProbe {
 public:
  // The client area as shown (0xFFRRGGBB words), drawn afresh.
  static bool ReadClient(FrameImage* out);
  // The menu bar's rows and the picture's first row, which the bar's edge shades, as shown
  // (0xFFRRGGBB words, the window's width), drawn afresh; and whether an unchanged bar is drawn
  // from its last drawing (as it is unless told).
  static bool ReadMenuBar(std::vector<uint32_t>* out);
  static void SetMenuBarCache(bool on);
  // How many times the window presented a frame.
  static uint64_t PresentCount();
  // The last drawn rectangle, in client coordinates, of a menu item by command id, or of a
  // top-level popup's title by position.
  static bool MenuItemRect(uint32_t id, Rect* out);
  static bool MenuTitleRect(size_t position, Rect* out);
  // The last drawn line, in client coordinates, of the menu separator that follows the item with
  // this command id.
  static bool MenuSeparatorRect(uint32_t afterId, Rect* out);
  // The last drawn rectangle, in client coordinates, of a dialog control by id; part picks a list
  // box's row or an up-down control's arrow (0 up, 1 down), -1 the whole control.
  static bool DialogControlRect(int id, Rect* out, int part = -1);
  // The group boxes of the dialog as last drawn, in client coordinates.
  static std::vector<DialogGroupBox> DialogGroups();
};
