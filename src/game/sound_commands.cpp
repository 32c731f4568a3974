#include "game/sound_commands.h"

#include <string_view>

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

bool IsMessage(const ScriptCommand* node) { return node && node->type == CMD_MESSAGE; }

// Names of music and voices must fit the now-playing record.
void RequireRecordableName(std::string_view name, int32_t line) {
  if (name.size() > kNowPlayingNameLimit)
    ThrowScriptError2(line, "名前が長すぎます。[%.*s]", int(name.size()), name.data());
}

void PlayVoice(const ScriptCommand& command) {
  const std::string_view name = command.ArgText(0);
  if (name == kStopName) {
    StopStreamChannel(kVoiceChannel);
    return;
  }
  RequireRecordableName(name, command.line);
  PlayStream(kVoiceChannel, name, 0);
}

void PlayMusic(const ScriptCommand& command) {
  const std::string_view name = command.ArgText(0);
  if (name == kStopName) {
    StopStreamChannel(kMusicChannel);
    ScreenState[kStateMusic].kind = 0;
    return;
  }
  RequireRecordableName(name, command.line);
  PlayStream(kMusicChannel, name, 0);
  SetScreenState(kStateMusic, 1, name, command.line);
}

// The block is written before the effect starts.
void PlayEffect(const ScriptCommand& command, ScreenStateIndex block, int channel, int loop) {
  const std::string_view name = command.ArgText(0);
  SetScreenState(block, loop ? 2 : 1, name, command.line);
  PlaySe(channel, name, loop);
}

void StopEffect(ScreenStateIndex block, int channel) {
  StopStreamChannel(channel);
  ScreenState[block].kind = 0;
}
}  // namespace

ScriptCommand* ExecuteSoundCommand(ScriptCommand& command) {
  switch (command.type) {
    case CMD_WAV:
      PlayMusic(command);
      break;
    case CMD_VOI:
      // The message beside it plays it before its text.
      if (!IsMessage(command.NextCommand()) && !IsMessage(command.PreviousCommand())) PlayVoice(command);
      break;
    case CMD_S1A:
      PlayEffect(command, kStateEffect1, kEffect1Channel, 0);
      break;
    case CMD_S1B:
      PlayEffect(command, kStateEffect1, kEffect1Channel, 1);
      break;
    case CMD_S1M:
      StopEffect(kStateEffect1, kEffect1Channel);
      break;
    case CMD_S2A:
      PlayEffect(command, kStateEffect2, kEffect2Channel, 0);
      break;
    case CMD_S2B:
      PlayEffect(command, kStateEffect2, kEffect2Channel, 1);
      break;
    case CMD_S2M:
      StopEffect(kStateEffect2, kEffect2Channel);
      break;
    default:
      return command.ScriptCommand::Execute();
  }
  return command.NextCommand();
}

void PlayAdjacentVoices(const ScriptCommand& message) {
  for (const ScriptCommand* node : {message.PreviousCommand(), message.NextCommand()})
    if (node && node->type == CMD_VOI) PlayVoice(*node);
}
