/*
 * Maps a menu command to its dialog and turns the result into something the frame can act on.
 * Dialogs run to their end inside the call. A load is not done here: the chosen slot is left in
 * the game data with a request that the frame picks up later.
 */
#include "app/menu_dialogs.h"

#include "app/display.h"
#include "app/frame.h"
#include "app/menu_resource.h"
#include "game/debug_dialogs.h"
#include "game/game_data.h"
#include "game/save_load_dialog.h"
#include "game/settings_dialogs.h"
#include "game/system_screens.h"
#include "platform/game_window.h"
#include "platform/window_message.h"

bool RunMenuDialog(uint32_t id, GameData& game, FrameState& frame, const Display* display) {
  switch (id) {
    case kCmdSave:
      // A save that failed was told in the dialog, which then stays open or answers -1.
      if (ShowSaveLoadDialog(game, SaveLoadMode::Save) != -1) ShowNotice(game, "セーブしました", 2000);
      return true;
    case kCmdLoad: {
      const int slot = ShowSaveLoadDialog(game, SaveLoadMode::Load);
      if (slot != -1) {
        game.requestedSlot = slot;
        frame.menuRequest = MenuRequest::LoadSlot;
      }
      return true;
    }
    case kCmdSoundSettings: ShowSoundSettings(game); return true;
    case kCmdSystemSettings:
      // The toggle goes back to the window as a command, so it takes the same path as the menu
      // item.
      ShowSystemSettings(game, display && !display->IsWindowed(),
                         [] { GameWindow::Get().Messages().SendMessage(WM_COMMAND, kCmdToggleScreen, 0); });
      return true;
    case kCmdHeroName: ShowHeroNameDialog(); return true;
    case kCmdVariables: ShowDebugWindowFromMenu(game); return true;
    case kCmdFlags: ShowFlagDialog(game); return true;
    // GameApp::Command then tries the speed items.
    default: return false;
  }
}
