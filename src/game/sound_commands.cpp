/*
 * Carries out the scenario's sound commands and hands back the command to run next. Music and
 * effect commands change both the channel and the matching screen-state block, so that
 * RestoreScreenSounds can start the same sounds again. Voices leave no block. A voice next to a
 * message is started by PlayAdjacentVoices, and the dispatcher passes over it.
 */
#include "game/sound_commands.h"

#include <cstdint>
#include <string_view>

#include "game/gui_script.h"
#include "game/now_playing.h"
#include "game/sound_by_name.h"
#include "game/sound_volume.h"
#include "game/story_state.h"
#include "script/script_command.h"
#include "script/text_script.h"
#include "sound/sound_system.h"

namespace {
// "00" in place of a name stops the channel.
constexpr std::string_view kStopName = "00";

// Accepts null, since the first and last commands lack a neighbour on one side.
bool IsMessage(const ScriptCommand* node) { return node && node->type == CMD_MESSAGE; }

// Names of music and voices must fit the now-playing record.
void RequireRecordableName(std::string_view name, int32_t line) {
  if (name.size() > kNowPlayingNameLimit)
    ThrowScriptError2(line, "名前が長すぎます。[%.*s]", int(name.size()), name.data());
}

void PlayVoice(GuiScript& gui, const ScriptCommand& command) {
  const std::string_view name = command.ArgText(0);
  if (name == kStopName) {
    StopStreamChannel(kVoiceChannel);
    return;
  }
  // Checked before PlayStream, which would answer a name that is too long by stopping the channel
  // and printing a debug line, without the script's line number.
  RequireRecordableName(name, command.line);
  // Force is 0, so an active skip mode ends the previous voice and starts no new one.
  PlayStream(gui.Game(), kVoiceChannel, name, 0, gui.skipMode != SkipMode::Off);
}

void PlayMusic(GuiScript& gui, const ScriptCommand& command) {
  StorySession& session = gui.Session();
  const std::string_view name = command.ArgText(0);
  if (name == kStopName) {
    StopStreamChannel(kMusicChannel);
    // Clearing the kind is enough: the name stays in the block, but RestoreScreenSounds ignores it
    // while the kind is 0.
    session.screenState[kStateMusic].kind = 0;
    return;
  }
  RequireRecordableName(name, command.line);
  PlayStream(gui.Game(), kMusicChannel, name, 0);
  // Recorded even when PlayStream let the same track run on, so the block names the music the
  // script last asked for.
  session.SetScreenState(kStateMusic, 1, name, command.line);
}

// The effect commands: what each does to its channel, and the kind its block takes (0 stopped,
// 1 played once, 2 looping).
struct EffectCommand {
  uint8_t type;
  ScreenStateIndex block;
  int channel;
  EffectKind kind;
};
// The two groups differ only in block and channel. The first row with a matching type is used, so
// each type should appear once.
constexpr EffectCommand kEffectCommands[] = {
    {CMD_S1A, kStateEffect1, kEffect1Channel, EffectKind::Once},
    {CMD_S1B, kStateEffect1, kEffect1Channel, EffectKind::Looping},
    {CMD_S1M, kStateEffect1, kEffect1Channel, EffectKind::Off},
    {CMD_S2A, kStateEffect2, kEffect2Channel, EffectKind::Once},
    {CMD_S2B, kStateEffect2, kEffect2Channel, EffectKind::Looping},
    {CMD_S2M, kStateEffect2, kEffect2Channel, EffectKind::Off},
};

// Effects skip the name-length check made for music and voices, because PlaySe does not use the
// now-playing record.
void RunEffect(GuiScript& gui, const ScriptCommand& command, const EffectCommand& effect) {
  StorySession& session = gui.Session();
  if (effect.kind == EffectKind::Off) {
    StopStreamChannel(effect.channel);
    session.screenState[effect.block].kind = KindCode(EffectKind::Off);
    return;
  }
  // The block is written before the effect starts.
  const std::string_view name = command.ArgText(0);
  session.SetScreenState(effect.block, KindCode(effect.kind), name, command.line);
  PlaySe(gui.Game(), effect.channel, name, effect.kind == EffectKind::Looping ? 1 : 0);
}
}  // namespace

ScriptCommand* ExecuteSoundCommand(GuiCommand& command) {
  // Dereferenced without a test, so the command must belong to a GUI script.
  GuiScript& gui = *command.Gui();
  if (command.type == CMD_WAV) {
    PlayMusic(gui, command);
    return command.NextCommand();
  }
  if (command.type == CMD_VOI) {
    // The message beside it plays it before its text.
    if (!IsMessage(command.NextCommand()) && !IsMessage(command.PreviousCommand())) PlayVoice(gui, command);
    return command.NextCommand();
  }
  // Types are looked up in the table, so another effect command of this pattern needs only a row
  // there.
  for (const EffectCommand& effect : kEffectCommands)
    if (effect.type == command.type) {
      RunEffect(gui, command, effect);
      return command.NextCommand();
    }
  // The qualified name calls the base class's version directly; an unqualified virtual call could
  // lead back into an override.
  return command.ScriptCommand::Execute();
}

void PlayAdjacentVoices(GuiScript& gui, const ScriptCommand& message) {
  // Both voices use the same channel and each call stops it first, so the order decides which one
  // is left playing.
  for (const ScriptCommand* node : {message.PreviousCommand(), message.NextCommand()})
    if (node && node->type == CMD_VOI) PlayVoice(gui, *node);
}
