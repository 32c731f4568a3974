// Which game command runs each command type; every type not listed goes to the base executor
// (jumps, variables and the commands that do nothing). A command is one line here: its type and a
// function taking the command node and answering the node to run next.
#include <array>

#include "game/choice_command.h"
#include "game/ending_command.h"
#include "game/flash_command.h"
#include "game/gui_script.h"
#include "game/picture_commands.h"
#include "game/sound_commands.h"
#include "game/turn_select.h"

namespace {
using CommandRunner = ScriptCommand* (*)(GuiCommand& command);
struct CommandEntry {
  uint8_t type;
  CommandRunner run;
};
}  // namespace

ScriptCommand* GuiCommand::Dispatch() {
  constexpr CommandRunner kSound = [](GuiCommand& c) { return ExecuteSoundCommand(c); };
  static const CommandEntry kCommands[] = {
      {CMD_MESSAGE, [](GuiCommand& c) { return c.Message(); }},
      {CMD_GRP, RunBackgroundCommand},
      {CMD_CHR, RunCharacterCommand},
      {CMD_CHL, RunCharacterCommand},
      {CMD_SEL, RunChoice},
      {CMD_SFS, [](GuiCommand& c) { return c.SceneFlag(); }},
      {CMD_TOF, [](GuiCommand& c) { return c.HideWindow(); }},
      {CMD_SSL, RunTurnSelection},
      {CMD_END, RunEnding},
      {CMD_END1, RunEnding},
      {CMD_END2, RunEnding},
      {CMD_SED, [](GuiCommand& c) { return c.PageBreak(); }},
      {CMD_PAGE, [](GuiCommand& c) { return c.PageBreak(); }},
      {CMD_FLS, RunFlash},
      {CMD_WAV, kSound},
      {CMD_VOI, kSound},
      {CMD_S1A, kSound},
      {CMD_S1B, kSound},
      {CMD_S1M, kSound},
      {CMD_S2A, kSound},
      {CMD_S2B, kSound},
      {CMD_S2M, kSound},
  };
  static const std::array<CommandRunner, 256> kByType = [] {
    std::array<CommandRunner, 256> table{};
    for (const CommandEntry& entry : kCommands) table[entry.type] = entry.run;
    return table;
  }();
  if (CommandRunner run = kByType[type]) return run(*this);
  return ScriptCommand::Execute();
}
