// The application object's window side: the game window with menu 110 and accelerators 128, and
// the handler of its messages and menu commands.
#pragma once
#include "app/main_window.h"
#include "platform/menu.h"

class GameApp : public MainWindow {
 public:
  // Opens the 800 x 600 window titled "そらなぎ３" with the menu (the debug popup only with
  // debug on) and the accelerators; sets MainHwnd and MainMenu.
  bool CreateGameWindow(bool debug);
  intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

 private:
  bool Command(uint32_t id);
  Menu menu_;
};

extern GameWindow* MainHwnd;
extern Menu* MainMenu;
