#include "game/sound_by_name.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/now_playing.h"
#include "game/sound_volume.h"
#include "sound_fixture.h"

namespace {

using SoundByName = SoundGame;

TEST_F(SoundByName, SameMusicPlaysOnWhateverTheCaseAndAnotherNameRestarts) {
  PlayStream(kMusicChannel, "SEA", 0);
  const int32_t first = GetStreamChannelId(kMusicChannel);
  EXPECT_EQ(Playing(kMusicChannel), "SEA");
  EXPECT_TRUE(GetStreamChannel(kMusicChannel)->flags & kStreamLooping);
  PlayStream(kMusicChannel, "sea", 0);
  EXPECT_EQ(GetStreamChannelId(kMusicChannel), first);
  EXPECT_EQ(NowPlayingName(kMusicChannel), "SEA");
  PlayStream(kMusicChannel, "TOWN", 0);
  EXPECT_NE(GetStreamChannelId(kMusicChannel), first);
  EXPECT_EQ(Playing(kMusicChannel), "TOWN");
  EXPECT_EQ(NowPlayingName(kMusicChannel), "TOWN");
  EXPECT_EQ(NowPlayingTable[kMusicChannel].level, 25);
  EXPECT_EQ(NowPlayingTable[kMusicChannel].reserved, 0u);
}

TEST_F(SoundByName, VoiceIsQuietWhileSkippingUnlessForced) {
  struct Case {
    const char* what;
    int32_t skipMode;
    uint32_t held;
    uint8_t voiceOn;
    int force;
    const char* plays;
  } cases[] = {
      {"plain", 0, 0, 1, 0, "V2"},
      {"skip button", 1, 0, 1, 0, ""},
      {"shift skip", 2, 0, 1, 0, ""},
      {"left shift held", 0, kInputLeftShift, 1, 0, ""},
      {"right shift held", 0, kInputRightShift, 1, 0, ""},
      {"right button held", 0, kInputRightClick, 1, 0, ""},
      {"left button held", 0, kInputLeftClick, 1, 0, "V2"},
      {"forced while skipping", 1, kInputLeftShift, 1, 1, "V2"},
      {"voice off", 0, 0, 0, 0, ""},
      {"voice off, forced", 0, 0, 0, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SkipMode = 0;
    InputState.held = 0;
    SettingsBlock.voiceOn = 1;
    PlayStream(kVoiceChannel, "V1", 0);
    ASSERT_EQ(Playing(kVoiceChannel), "V1");
    SkipMode = c.skipMode;
    InputState.held = c.held;
    SettingsBlock.voiceOn = c.voiceOn;
    PlayStream(kVoiceChannel, "V2", c.force);
    EXPECT_EQ(Playing(kVoiceChannel), c.plays);
    EXPECT_FALSE(GetStreamChannel(kVoiceChannel)->flags & kStreamLooping);
  }
}

TEST_F(SoundByName, TheSameVoiceStartsAgainFromItsBeginning) {
  PlayStream(kVoiceChannel, "V1", 0);
  const int32_t first = GetStreamChannelId(kVoiceChannel);
  PlayStream(kVoiceChannel, "V1", 0);
  EXPECT_NE(GetStreamChannelId(kVoiceChannel), first);
  EXPECT_EQ(Playing(kVoiceChannel), "V1");
}

TEST_F(SoundByName, LevelsFollowTheSettingsAndSwitchedOffCategoriesPlaySilently) {
  struct Case {
    uint8_t on, volume;
    int32_t voice, other;  // levels
  } cases[] = {{1, 100, 255, 25}, {1, 50, 127, 12}, {1, 3, 7, 0}, {1, 0, 0, 0}, {0, 100, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.on) << " " << int(c.volume));
    SettingsBlock.voiceOn = SettingsBlock.bgmOn = SettingsBlock.seOn = c.on;
    SettingsBlock.voiceVolume = SettingsBlock.bgmVolume = SettingsBlock.seVolume = c.volume;
    StopAllStreams();
    PlayStream(kMusicChannel, "SEA", 0);
    PlaySe(kEffect1Channel, "BELL", 0);
    PlaySe(kEffect2Channel, "WAVE", 1);
    PlayStream(kVoiceChannel, "V1", 0);
    EXPECT_EQ(Volume(kMusicChannel), VolumeToDecibels(c.other));
    EXPECT_EQ(Volume(kEffect1Channel), VolumeToDecibels(c.other));
    EXPECT_EQ(Volume(kEffect2Channel), VolumeToDecibels(c.other));
    EXPECT_EQ(NowPlayingTable[kMusicChannel].level, c.other);
    if (c.on) {
      EXPECT_EQ(Volume(kVoiceChannel), VolumeToDecibels(c.voice));
      EXPECT_EQ(NowPlayingTable[kVoiceChannel].level, c.voice);
    } else {
      EXPECT_EQ(Playing(kVoiceChannel), "");
    }
  }
}

TEST_F(SoundByName, AppliersSetTheChannelsToTheSettingOrSilence) {
  SettingsBlock.bgmVolume = 80;
  SettingsBlock.voiceVolume = 40;
  SettingsBlock.seVolume = 60;
  PlayStream(kMusicChannel, "SEA", 0);
  PlaySe(kEffect1Channel, "BELL", 0);
  PlaySe(kEffect2Channel, "WAVE", 1);
  PlayStream(kVoiceChannel, "V1", 0);
  ApplyBgmVolume(0);
  ApplyVoiceVolume(0);
  ApplySeVolume(0);
  for (int channel = 0; channel < 4; ++channel) EXPECT_EQ(Volume(channel), kVolumeMin) << channel;
  // The switches of the settings do not matter here: the argument says on or off.
  SettingsBlock.bgmOn = SettingsBlock.voiceOn = SettingsBlock.seOn = 0;
  ApplyBgmVolume(1);
  ApplyVoiceVolume(1);
  ApplySeVolume(1);
  EXPECT_EQ(Volume(kMusicChannel), VolumeToDecibels(80 * 255 / 100 / 10));
  EXPECT_EQ(Volume(kVoiceChannel), VolumeToDecibels(40 * 255 / 100));
  EXPECT_EQ(Volume(kEffect1Channel), VolumeToDecibels(60 * 255 / 100 / 10));
  EXPECT_EQ(Volume(kEffect2Channel), VolumeToDecibels(60 * 255 / 100 / 10));
  EXPECT_EQ(MasterLevel(100), 255);
  EXPECT_EQ(MasterLevel(50), 127);
}

TEST_F(SoundByName, AppliersWithNothingPlayingDoNothing) {
  ApplyBgmVolume(1);
  ApplyVoiceVolume(0);
  ApplySeVolume(1);
  for (int channel = 0; channel < 4; ++channel) EXPECT_EQ(GetStreamChannelId(channel), -1);
}

TEST_F(SoundByName, EffectsPlayOnceOrLoopWithoutANowPlayingRecord) {
  PlaySe(kEffect1Channel, "BELL", 0);
  PlaySe(kEffect2Channel, "WAVE", 1);
  EXPECT_EQ(Playing(kEffect1Channel), "BELL");
  EXPECT_EQ(Playing(kEffect2Channel), "WAVE");
  EXPECT_FALSE(GetStreamChannel(kEffect1Channel)->flags & kStreamLooping);
  EXPECT_TRUE(GetStreamChannel(kEffect2Channel)->flags & kStreamLooping);
  EXPECT_EQ(NowPlayingName(kEffect1Channel), "");
  // The same effect again starts again.
  const int32_t first = GetStreamChannelId(kEffect1Channel);
  PlaySe(kEffect1Channel, "BELL", 0);
  EXPECT_NE(GetStreamChannelId(kEffect1Channel), first);
  // A sound that ends closes its channel.
  sound_->Run(44100);
  EXPECT_EQ(Playing(kEffect1Channel), "");
  EXPECT_EQ(Playing(kEffect2Channel), "WAVE");
}

TEST_F(SoundByName, MissingSoundsLeaveTheChannelSilentButRecorded) {
  PlayStream(kMusicChannel, "SEA", 0);
  PlayStream(kMusicChannel, "NOSUCH", 0);
  EXPECT_EQ(Playing(kMusicChannel), "");
  EXPECT_EQ(NowPlayingName(kMusicChannel), "NOSUCH");
  EXPECT_EQ(PlaySoundFile(kEffect1Channel, "se/NOSUCH", 0, 4096, 0, 0), -1);
}

TEST_F(SoundByName, ThePlainFolderIsReadBelowTheDataFolderIgnoringCase) {
  Open(Store::Folder);
  PlayStream(kMusicChannel, "Sea", 0);
  EXPECT_EQ(Playing(kMusicChannel), "SEA");
  PlaySe(kEffect2Channel, "wave", 1);
  EXPECT_EQ(Playing(kEffect2Channel), "WAVE");
  EXPECT_EQ(PlaySoundFile(kEffect1Channel, "se/../bgm/SEA", 0, 4096, 0, 0), -1);
  EXPECT_EQ(PlaySoundFile(kEffect1Channel, "se/NOSUCH", 0, 4096, 0, 0), -1);
}

TEST_F(SoundByName, WithSoundOffNothingPlays) {
  sound_.reset();
  PlayStream(kMusicChannel, "SEA", 0);
  EXPECT_EQ(GetStreamChannelId(kMusicChannel), -1);
  EXPECT_EQ(NowPlayingName(kMusicChannel), "SEA");
  EXPECT_EQ(PlaySoundFile(kEffect1Channel, "se/BELL", 0, 4096, 0, 0), -1);
}

TEST_F(SoundByName, NamesThatDoNotFitTheRecordAreRefused) {
  DebugCapture debug;
  const std::string fits(kNowPlayingNameLimit, 'A'), tooLong(kNowPlayingNameLimit + 1, 'A');
  EXPECT_TRUE(SetNowPlaying(kMusicChannel, 3, fits));
  EXPECT_EQ(NowPlayingName(kMusicChannel), fits);
  EXPECT_EQ(NowPlayingTable[kMusicChannel].name[kNowPlayingNameLimit], '\0');
  EXPECT_FALSE(SetNowPlaying(kMusicChannel, 3, tooLong));
  EXPECT_FALSE(SetNowPlaying(4, 3, "A"));
  EXPECT_FALSE(SetNowPlaying(-1, 3, "A"));
  PlayStream(kMusicChannel, "SEA", 0);
  PlayStream(kMusicChannel, tooLong, 0);
  EXPECT_EQ(Playing(kMusicChannel), "");
  EXPECT_EQ(NowPlayingName(kMusicChannel), "");
  EXPECT_NE(debug.All().find("name too long"), std::string::npos);
}

TEST_F(SoundByName, ClearingTheNamesStartsTheSameMusicAgain) {
  PlayStream(kMusicChannel, "SEA", 0);
  const int32_t first = GetStreamChannelId(kMusicChannel);
  ClearNowPlayingNames();
  EXPECT_EQ(NowPlayingName(kMusicChannel), "");
  PlayStream(kMusicChannel, "SEA", 0);
  EXPECT_NE(GetStreamChannelId(kMusicChannel), first);
}

TEST(SoundWordName, HoldsOnlyWhatAScriptWordCan) {
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {{"BGM01", true}, {"v_test", true}, {"@A9", true},  {"", false},    {"../X", false},
               {"A/B", false},  {"A\\B", false},  {"A.B", false}, {"A B", false}, {"\x82\xa0", false}};
  for (const Case& c : cases) EXPECT_EQ(IsSoundWordName(c.name, 30), c.ok) << c.name;
  EXPECT_TRUE(IsSoundWordName(std::string(30, 'A'), 30));
  EXPECT_FALSE(IsSoundWordName(std::string(31, 'A'), 30));
}

TEST_F(SoundByName, RestoringTheScreenStartsTheMusicAndTheLoopingEffects) {
  auto set = [](ScreenStateIndex block, uint8_t kind, const char* name) {
    ScreenState[block].kind = kind;
    std::strncpy(ScreenState[block].name, name, sizeof(ScreenState[block].name));
  };
  set(kStateMusic, 1, "SEA");
  set(kStateEffect1, 1, "BELL");
  set(kStateEffect2, 2, "WAVE");
  RestoreScreenSounds();
  EXPECT_EQ(Playing(kMusicChannel), "SEA");
  EXPECT_EQ(Playing(kEffect1Channel), "");
  EXPECT_EQ(Playing(kEffect2Channel), "WAVE");
  EXPECT_EQ(Playing(kVoiceChannel), "");
  StopAllStreams();
  set(kStateEffect1, 2, "BELL");
  set(kStateEffect2, 0, "WAVE");
  RestoreScreenSounds();
  EXPECT_EQ(Playing(kEffect1Channel), "BELL");
  EXPECT_EQ(Playing(kEffect2Channel), "");
}

TEST_F(SoundByName, NamesFromASaveThatNoScriptCouldWriteAreNotRestored) {
  DebugCapture debug;
  Open(Store::Folder);
  dir_.Write("secret.ogg", EncodeOgg(TonePcm(1, 22050, 8000), 1, 22050));
  ScreenState[kStateMusic].kind = 1;
  std::strcpy(ScreenState[kStateMusic].name, "../../secret");
  ScreenState[kStateEffect1].kind = 2;
  std::memset(ScreenState[kStateEffect1].name, 'W', sizeof(ScreenState[kStateEffect1].name));  // no terminator
  ScreenState[kStateEffect2].kind = 2;
  std::strcpy(ScreenState[kStateEffect2].name, "WAVE");
  RestoreScreenSounds();
  EXPECT_EQ(Playing(kMusicChannel), "");
  EXPECT_EQ(Playing(kEffect1Channel), "");
  EXPECT_EQ(Playing(kEffect2Channel), "WAVE");
  EXPECT_NE(debug.All().find("bad sound name"), std::string::npos);
}

TEST_F(SoundByName, RestoredMusicNamesMustFitTheRecord) {
  ScreenState[kStateMusic].kind = 1;
  std::memset(ScreenState[kStateMusic].name, 'S', kScreenStateNameLimit);
  RestoreScreenSounds();
  EXPECT_EQ(GetStreamChannelId(kMusicChannel), -1);
}

}  // namespace
