// The sound layer on the offline device with a small sound archive (or the plain sound folder),
// the settings at known values, the game data, a story session and a game script on them, and a
// way to tell which fixture sound a channel plays.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "archive/archive.h"
#include "archive/archive_fixture.h"
#include "base/input.h"
#include "base/settings.h"
#include "game/game_data.h"
#include "game/gui_script.h"
#include "game/story_state.h"
#include "sound/ogg_fixture.h"
#include "sound/sound_system.h"
#include "support/test_frames.h"
#include "support/test_support.h"

// Each sound has its own length in frames, so a channel's total tells which one it plays.
inline const std::map<std::string, int>& FixtureSounds() {
  static const std::map<std::string, int> sounds = {
      {"bgm/SEA.ogg", 8000},      {"bgm/TOWN.ogg", 9000}, {"voice/V1.ogg", 3000}, {"voice/V2.ogg", 3500},
      {"voice/V_TEST.ogg", 3700}, {"se/BELL.ogg", 2000},  {"se/WAVE.ogg", 2500}};
  return sounds;
}

class SoundGame : public ::testing::Test {
 protected:
  enum class Store { Packed, Folder };

  void SetUp() override { Open(Store::Packed); }

  void Open(Store store) {
    Close();
    sound_ = std::make_unique<OfflineSound>();
    game_.dataFolder = dir_.Prefix();
    if (store == Store::Packed) {
      std::vector<FixtureFile> files;
      for (const auto& [name, frames] : FixtureSounds())
        files.push_back({name, EncodeOgg(TonePcm(1, 22050, frames), 1, 22050)});
      game_.soundArchive = OpenArchive(WriteImage(dir_, BuildArchive({}, files), "sound.saf"));
    } else {
      for (const auto& [name, frames] : FixtureSounds())
        dir_.Write("script/sound/" + name, EncodeOgg(TonePcm(1, 22050, frames), 1, 22050));
      game_.soundArchive = ArchiveOpenDirectory(game_.dataFolder + "script/sound");
    }
    ASSERT_NE(game_.soundArchive, nullptr);
    SettingsBlock.voiceOn = SettingsBlock.bgmOn = SettingsBlock.seOn = 1;
    SettingsBlock.voiceVolume = SettingsBlock.bgmVolume = SettingsBlock.seVolume = 100;
    TestInput() = InputSnapshot{};
  }

  void TearDown() override { Close(); }

  void Close() {
    sound_.reset();
    ArchiveClose(game_.soundArchive);
    game_.soundArchive = nullptr;
  }

  // The fixture sound (without folder and extension) the channel plays, or "" when it is silent.
  static std::string Playing(int channel) {
    SoundLockGuard guard;
    if (!IsStreamPlaying(GetStreamChannelId(channel))) return "";
    const StreamChannel* c = GetStreamChannel(channel);
    const uint64_t frames = c->end / c->format.blockAlign;
    for (const auto& [name, length] : FixtureSounds())
      if (uint64_t(length) == frames) return name.substr(name.find('/') + 1, name.size() - name.find('/') - 5);
    return "?";
  }
  static int32_t Volume(int channel) {
    SoundLockGuard guard;
    const StreamChannel* c = GetStreamChannel(channel);
    return c->buffer ? c->buffer->Volume() : 1;
  }

  TestFrames frames_;  // holds the snapshot the sound commands read
  TempDir dir_;
  std::unique_ptr<OfflineSound> sound_;
  GameData game_;
  StorySession session_;
  GuiScript script_{game_, session_};
};
