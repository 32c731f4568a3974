/*
 * Turns the debug window's pending jump into the command to run next, clearing the request before
 * the label is looked up.
 */
#include "game/debug_jump.h"

#include "game/game_data.h"
#include "game/gui_script.h"
#include "game/picture_commands.h"
#include "script/interpreter.h"

ScriptCommand* TakeDebugJump(GuiScript& script) {
  if (script.Game().debugLevel == 0 || !script.debugJump.pending) return nullptr;
  script.debugJump.pending = false;
  ShowPlainPicture(script, 0);
  return LabelTarget(script, script.debugJump.label);
}
