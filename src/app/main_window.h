// What any game window adds: input re-acquisition on activation, repaint through the screen, the
// active flag, and the full-screen menu bar that shows while the pointer is at the top edge.
#pragma once
#include "app/window_base.h"

class Display;
class FrameScene;

class MainWindow : public WindowBase {
 public:
  intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  // The Alt+Enter screen-mode toggle; answers 0 without a display.
  int UpdateMenuBar();

  // Set by start-up once both exist, cleared before they are destroyed.
  void SetDisplay(Display* display) { display_ = display; }
  void SetScreen(FrameScene* screen) { screen_ = screen; }
  Display* GetDisplay() const { return display_; }
  FrameScene* GetScreen() const { return screen_; }
  void SetMenuBar(Menu* menu) { menu_ = menu; }
  Menu* MenuBar() const { return menu_; }
  bool Active() const { return active_ != 0; }

 private:
  Display* display_ = nullptr;
  FrameScene* screen_ = nullptr;
  Menu* menu_ = nullptr;
  int32_t active_ = 1;
};

// Remembers cursor shape n and, when the main screen has a cursor sprite, gives the sprite the n-th
// (0 to 2) of the three cells of its sheet; another n is only remembered.
void SetCursorShape(int32_t n);
// The shape last chosen (start-up chooses 0).
int32_t CursorShape();
