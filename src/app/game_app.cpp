#include "app/game_app.h"

#include "app/frame.h"
#include "app/menu_dialogs.h"
#include "app/menu_resource.h"
#include "base/input.h"
#include "base/settings.h"
#include "game/gui_script.h"
#include "game/system_screens.h"
#include "platform/game_window.h"
#include "platform/message_box.h"
#include "scene/buffered_screen.h"

GameApp::GameApp() {
  InstallFrameState(&frame);
  GameWindow::Get().Modal().SetQuitCheck(QuitPending);
  GameWindow::Get().Messages().SetInputDevice(&frame.input.Device());
}

GameApp::~GameApp() {
  if (&CurrentFrameState() != &frame) return;
  GameWindow::Get().Messages().SetInputDevice(nullptr);
  GameWindow::Get().Modal().SetQuitCheck(nullptr);
  InstallFrameState(nullptr);
}

bool GameApp::CreateGameWindow(bool debug) {
  menu_ = LoadGameMenu(debug);
  if (!Create("そらなぎ３", 800, 600, &menu_)) return false;
  SetMenuBar(&menu_);
  Window()->Bar().SetAccelerators(LoadGameAccelerators());
  return true;
}

intptr_t GameApp::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case WM_CLOSE: {
      // The window stays: the pump ends the run after this message. Once the game is ending, or
      // while the question shows, there is nothing to ask.
      if (askingToQuit_ || QuitUnderway()) return 0;
      askingToQuit_ = true;
      const int answer =
          ShowMessageBox("終了してもよろしいですか？", "終了", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
      askingToQuit_ = false;
      if (answer == IDYES) frame.quitConfirmed = true;
      return 0;
    }
    case WM_ACTIVATEAPP:
      MainWindow::HandleMessage(message, wParam, lParam);
      frame.appActive = Active();
      return 0;
    case WM_SETCURSOR: return WindowBase::HandleMessage(message, wParam, lParam);
    case WM_CHAR: frame.input.NoteTypedChar(uint8_t(wParam & 0xFF), uint32_t(lParam)); return 0;
    case WM_COMMAND:
      if (Command(LowWord(wParam))) return 0;
      break;
    default: break;
  }
  return MainWindow::HandleMessage(message, wParam, lParam);
}

bool GameApp::Command(uint32_t id) {
  switch (id) {
    case kCmdQuit: Window()->Messages().SendMessage(WM_CLOSE, 0, 0); return true;
    case kCmdToggleScreen: UpdateMenuBar(); return true;
    case kCmdBackToTitle: frame.menuRequest = MenuRequest::BackToTitle; return true;
    case kCmdManual:
      // Runs inside the frame's message dispatch: a request it holds leaves through the frame that
      // dispatched the command, as a request posted from the menu would.
      if (game.scriptArchive && MainScreen) ShowManual(game);
      return true;
    case kCmdStepBack:
      // Only a run of the story has a page to go back to; the title and the screens around it
      // have none.
      if (!game.currentScript || !game.currentScript->InRun()) return true;
      if (ShowMessageBox("シナリオを少し戻ります。よろしいですか？", "確認", MB_YESNO) == IDYES)
        frame.menuRequest = MenuRequest::StepBack;
      return true;
    default: break;
  }
  if (RunMenuDialog(id, game, frame, GetDisplay())) return true;
  if (id >= kCmdSpeedNormal && id <= kCmdSpeedAuto) {
    static constexpr int32_t settings[] = {1, 2, 4, 8, 16, 0};
    menu_.CheckRadio(kCmdSpeedNormal, kCmdSpeedAuto, id);
    if (FrameScene* screen = GetScreen()) {
      int32_t setting = settings[id - kCmdSpeedNormal];
      FrameSkipSetting = setting;
      int32_t skip = setting > 0 ? setting - 1 : 0;
      screen->SetSkip(skip, skip);
    }
    return true;
  }
  if (id >= kCmdMessageSlow && id <= kCmdMessageFastest) {
    menu_.CheckRadio(kCmdMessageSlow, kCmdMessageFastest, id);
    game.speeds.SetMessageSpeed(int32_t(kCmdMessageFastest - id));  // slow, normal, fast, fastest: 3 to 0
    return true;
  }
  if (id >= kCmdAutoNone && id <= kCmdAutoFastest) {
    menu_.CheckRadio(kCmdAutoNone, kCmdAutoFastest, id);
    game.speeds.SetAutoSpeed(id == kCmdAutoNone ? 0 : int32_t(kCmdAutoFastest + 1 - id));  // 0, then 4 to 1
    return true;
  }
  return false;
}
