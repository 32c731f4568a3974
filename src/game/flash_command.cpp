/*
 * Flashes by showing and hiding one white sprite on the main screen, then leaves a plain white
 * picture beneath it and hands back the next command.
 */
#include "game/flash_command.h"

#include "base/frame_wait.h"
#include "base/input.h"
#include "game/gui_script.h"
#include "game/picture_commands.h"
#include "game/typed_holders.h"
#include "scene/buffered_screen.h"
#include "scene/canvas_sprite.h"
#include "script/variables.h"

namespace {
constexpr uint32_t kFlashMs = 100;
constexpr uint32_t kWhite = 0xFFFFFF;
}  // namespace

ScriptCommand* RunFlash(GuiCommand& command) {
  const int32_t count = GetIntValue(command.ArgText(0), 0);
  TypedNodeHolder<CanvasSprite> flash(new CanvasSprite(800, 600));
  flash->FillRect(nullptr, kWhite, 255);
  flash->Hide();
  MainScreen->AddChild(flash.Get());
  for (int32_t i = 0; i < count; ++i) {
    flash->Show();
    WaitInputTimeout(kFlashMs, 0);
    // The last flash stays lit until the white picture is in place: a count of 2 gives show, hide,
    // show.
    if (i == count - 1) break;
    flash->Hide();
    WaitInputTimeout(kFlashMs, 0);
  }
  // White is on screen under the flash before it goes.
  PutPlainPicture(*command.Gui(), kWhite);
  flash.Reset();
  WaitFrame();
  return command.NextCommand();
}
