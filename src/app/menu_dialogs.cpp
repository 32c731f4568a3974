#include "app/menu_dialogs.h"

#include "app/frame.h"
#include "app/menu_resource.h"
#include "game/game_data.h"
#include "game/save_load_dialog.h"

bool RunMenuDialog(uint32_t id, GameData& game, FrameState& frame) {
  switch (id) {
    case kCmdSave: ShowSaveLoadDialog(game, SaveLoadMode::Save); return true;
    case kCmdLoad: {
      const int slot = ShowSaveLoadDialog(game, SaveLoadMode::Load);
      if (slot != -1) {
        game.requestedSlot = slot;
        frame.menuRequest = MenuRequest::LoadSlot;
      }
      return true;
    }
    default: return false;
  }
}
