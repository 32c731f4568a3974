/*
 * Turns sound names into Ogg plays on the stream channels. PlayStream and PlaySe put a folder in
 * front of the name and choose the level, and PlaySoundFile looks the result up in the archive or
 * the sound folder. RestoreScreenSounds sends stored screen-state names back through those two,
 * testing them first because they become part of a path.
 */
#include "game/sound_by_name.h"

#include <cstring>
#include <optional>
#include <string>

#include "archive/archive.h"
#include "base/debug.h"
#include "base/input.h"
#include "base/settings.h"
#include "game/game_data.h"
#include "game/gui_script.h"
#include "game/sound_volume.h"
#include "game/story_state.h"
#include "platform/data_path.h"
#include "platform/sjis.h"
#include "sound/ogg_source.h"
#include "sound/sound_system.h"

namespace {
constexpr std::string_view kOggExtension = ".ogg";
}  // namespace

int32_t PlaySoundFile(const GameData& game, int channel, std::string_view relative, int loop, int speed, int32_t pan,
                      int32_t volume) {
  const std::string entry = std::string(relative) + std::string(kOggExtension);
  int32_t count = 0;
  // An archive whose directory can be read takes the request for good: an entry it lacks is not
  // looked for in the folder. PlayOggLocked takes volume before pan, the reverse of this
  // function's parameters.
  if (game.soundArchive && ArchiveGetDirectory(game.soundArchive, &count))
    return PlayOggLocked(game.soundArchive, entry.c_str(), channel, loop, speed, volume, pan);
  // The name is data; the folder in front of it is ours.
  std::optional<std::string> path = ResolveDataPath(game.dataFolder + "/script/sound/", entry);
  if (!path) return -1;
  return PlayOggLocked(nullptr, path->c_str(), channel, loop, speed, volume, pan);
}

void PlayStream(GameData& game, int channel, std::string_view name, int force, bool skipping) {
  const int32_t id = GetStreamChannelId(channel);
  const bool voice = channel == kVoiceChannel;
  if (voice) {
    if (!SettingsBlock.voiceOn) {
      StopStream(id);
      return;
    }
    // The old voice is cut before the skip test, so a skipped line still silences the one before
    // it.
    if (!force) {
      StopStream(id);
      if (skipping || (InputState().held & kInputSkipMask) != 0) return;
    }
  }
  // A forced voice gets here without a stop, so repeating its name lets it go on, as with music.
  // The running stream also keeps the level it has.
  if (GetStreamState(id) == 1 && SjisEqualNoCase(name, game.nowPlaying.Name(channel))) return;
  StopStream(id);
  const int32_t level = voice ? CurrentVoiceLevel() : CurrentMusicLevel();
  if (!game.nowPlaying.Set(channel, level, name)) {
    DebugPrintf("PlayStream: name too long '%.*s'\n", int(name.size()), name.data());
    game.nowPlaying.ClearName(channel);
    return;
  }
  const std::string folder = voice ? "voice/" : "bgm/";
  PlaySoundFile(game, channel, folder + std::string(name), voice ? 0 : 1, kNormalSpeed, 0, VolumeToDecibels(level));
}

// Effects get no now-playing record, so a repeated name starts again from its beginning.
void PlaySe(const GameData& game, int channel, std::string_view name, int loop) {
  StopStreamChannel(channel);
  PlaySoundFile(game, channel, "se/" + std::string(name), loop, kNormalSpeed, 0,
                VolumeToDecibels(CurrentEffectLevel()));
}

bool IsSoundWordName(std::string_view name, size_t limit) {
  if (name.empty() || name.size() > limit) return false;
  for (char c : name) {
    // '@' comes just before 'A' in ASCII, so one range covers both. Dots, slashes and bytes from
    // 0x80 up fail, whether char is signed or not.
    const bool word = (c >= '0' && c <= '9') || (c >= '@' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z');
    if (!word) return false;
  }
  return true;
}

namespace {
// The block's name, or nothing when it is not a name a script could have given.
std::optional<std::string_view> RestorableName(const ScreenStateBlock& block, size_t limit) {
  std::string_view name(block.name, strnlen(block.name, sizeof(block.name)));
  if (name.size() < sizeof(block.name) && IsSoundWordName(name, limit)) return name;
  DebugPrintf("RestoreScreenSounds: bad sound name '%.*s'\n", int(name.size()), name.data());
  return std::nullopt;
}
}  // namespace

void RestoreScreenSounds(GuiScript& gui) {
  const ScreenState& state = gui.Session().screenState;
  if (state[kStateMusic].kind != 0)
    if (auto name = RestorableName(state[kStateMusic], kNowPlayingNameLimit))
      PlayStream(gui.Game(), kMusicChannel, *name, 1);
  const struct {
    ScreenStateIndex block;
    int channel;
  } effects[] = {{kStateEffect1, kEffect1Channel}, {kStateEffect2, kEffect2Channel}};
  // An effect stored as Once is not played again, and a channel whose block is not Looping is left
  // as it is.
  for (const auto& effect : effects)
    if (state[effect.block].kind == KindCode(EffectKind::Looping))
      if (auto name = RestorableName(state[effect.block], kScreenStateNameLimit))
        PlaySe(gui.Game(), effect.channel, *name, 1);
}
