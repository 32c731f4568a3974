// The application object's window side: the game window with menu 110 and accelerators 128, and
// the handler of its messages and menu commands.
#pragma once
#include <string>
#include <string_view>

#include "app/frame.h"
#include "app/main_window.h"
#include "base/command_line.h"
#include "base/error.h"
#include "game/game_data.h"
#include "platform/menu.h"

class GameApp : public MainWindow {
 public:
  // The frames run on this application's frame state while it exists, and the window feeds its
  // input.
  GameApp();
  ~GameApp() override;

  // The run: command line and settings, the window, Main, the settings written back (by Main's
  // teardown while the window can still draw a box, else after Main). Answers 0, or
  // kExitFilesNotKept when save00.dat or the settings file could not be written at the end; an
  // error that ended the game leaves as its ExceptionHandle after the settings are written.
  int Run(std::string_view processCommandLine);
  // COM-free start-up of the task tree, display, blitters, scene roots, sound and input, the game
  // main, and the teardown in reverse. Answers 0, or 1 after a start-up failure.
  int Main();
  // Opens the 800 x 600 window titled "そらなぎ３" with the menu (the debug popup only with
  // debug on) and the accelerators.
  bool CreateGameWindow(bool debug);
  // The game's menu once the window is open (shown or not: in full screen the bar hides it), else
  // null.
  Menu* MainMenu() const { return MenuBar(); }
  intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

  FrameState frame;
  // The game's program-wide state: its data, the global save record, what plays, the speeds.
  GameData game;

 private:
  bool Command(uint32_t id);
  // What a story pass does to the menu's items; the bar shows it at once.
  void EnableMenuBarItem(uint32_t id, bool enabled);
  std::string RelabelMenuBarItem(uint32_t id, std::string_view label);
  // Writes the settings back once, telling the player of a failure.
  void WriteSettingsAtExit();
  ParsedCommandLine commandLine_;  // what Run read from the command line and the settings' Options
  Menu menu_;
  bool askingToQuit_ = false;  // the close question shows
  bool settingsWritten_ = false;
  bool hasError_ = false;
  ExceptionHandle error_;  // the error that ended the game, shown by the entry function
};

// The application WinMain runs, while it runs; null otherwise. For probes from outside the game
// (the end-to-end runner).
GameApp* RunningApp();
