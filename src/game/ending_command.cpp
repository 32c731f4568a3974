/*
 * Ends the run: a black cover is faded in over everything, the message window is hidden beneath
 * it, and after a pause the staff roll is shown where it applies. Control leaves by an exception,
 * so no next command is answered.
 */
#include "game/ending_command.h"

#include "base/error.h"
#include "base/frame_wait.h"
#include "base/input.h"
#include "game/fade_levels.h"
#include "game/gui_script.h"
#include "game/story_display.h"
#include "game/story_state.h"
#include "pixel/blt_params.h"
#include "scene/canvas_sprite.h"
#include "scene/layer.h"
#include "scene/message_window.h"
#include "scene/node_message.h"

namespace {
constexpr int32_t kFadeStep = 5;
constexpr uint32_t kPauseMs = 3000;
StaffRollRunner staffRoll = nullptr;
}  // namespace

void SetStaffRollRunner(StaffRollRunner runner) { staffRoll = runner; }

ScriptCommand* RunEnding(GuiCommand& command) {
  GuiScript& gui = *command.Gui();
  // Over the message window; it stays until the run's display goes.
  auto* cover = new CanvasSprite(800, 600);
  cover->FillRect(nullptr, 0, 255);
  cover->Params().mode = BltMode(BlitOp::Blend);
  cover->Params().level = 0;
  gui.display.TopLayer()->AddChild(cover);
  for (int16_t level : FadeLevels(0, 255, kFadeStep)) {
    cover->Params().level = level;
    cover->MarkChanged(kChangeAppearance);
    WaitFrame();
  }
  // Hidden only once the cover is opaque, so the player does not see the window vanish.
  gui.display.messageWindow->Hide();
  gui.messageShown = false;
  WaitFrame();
  WaitInputTimeout(kPauseMs, 0);
  // CMD_END1 is the ending without a staff roll; the others also skip it while no runner is set.
  if (command.type != CMD_END1 && staffRoll) staffRoll(gui.Game());
  throw ScriptException{ScriptRequest::BackToTitle};
}
