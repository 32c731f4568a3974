/*
 * Hands over a pending debug jump once, clearing it before the label is looked up; without
 * debugging it stays untouched.
 */
#include "game/debug_jump.h"

#include "base/command_line.h"
#include "game/gui_script.h"
#include "game/picture_commands.h"
#include "script/interpreter.h"

ScriptCommand* TakeDebugJump(GuiScript& script) {
  if (DebugLevel == 0 || !script.debugJump.pending) return nullptr;
  script.debugJump.pending = false;
  ShowPlainPicture(script, 0);
  return LabelTarget(script, script.debugJump.label);
}
