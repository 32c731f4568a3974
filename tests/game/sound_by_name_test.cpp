/*
 * Plays music, voice and effects by name on the four stream channels and compares what sounds, at
 * which level, with what the now-playing record says. PlayStream serves music and voice and keeps
 * that record; PlaySe serves the two effect channels and does not. Levels follow the global
 * SettingsBlock when a sound starts, and the Apply functions change them while it plays. The last
 * tests start sounds from the session's screen blocks, whose names are checked before use. A
 * changed stream id is how the tests recognise a restart.
 */
#include "game/sound_by_name.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/now_playing.h"
#include "game/sound_volume.h"
#include "sound_fixture.h"

namespace {

using SoundByName = SoundGame;

TEST_F(SoundByName, SameMusicPlaysOnWhateverTheCaseAndAnotherNameRestarts) {
  PlayStream(game_, kMusicChannel, "SEA", 0);
  const int32_t first = GetStreamChannelId(kMusicChannel);
  EXPECT_EQ(Playing(kMusicChannel), "SEA");
  EXPECT_TRUE(GetStreamChannel(kMusicChannel)->flags & kStreamLooping);
  PlayStream(game_, kMusicChannel, "sea", 0);
  // The id is unchanged, so the music was not interrupted, and the record keeps the spelling of
  // the first call.
  EXPECT_EQ(GetStreamChannelId(kMusicChannel), first);
  EXPECT_EQ(game_.nowPlaying.Name(kMusicChannel), "SEA");
  PlayStream(game_, kMusicChannel, "TOWN", 0);
  EXPECT_NE(GetStreamChannelId(kMusicChannel), first);
  EXPECT_EQ(Playing(kMusicChannel), "TOWN");
  EXPECT_EQ(game_.nowPlaying.Name(kMusicChannel), "TOWN");
  EXPECT_EQ(game_.nowPlaying.records[kMusicChannel].level, 25);
  EXPECT_EQ(game_.nowPlaying.records[kMusicChannel].reserved, 0u);
}

TEST_F(SoundByName, VoiceIsQuietWhileSkippingUnlessForced) {
  // Held keys and a skip mode each silence the voice unless it is forced. Force does not override
  // the voice switch, and the left button does not count as skipping.
  struct Case {
    const char* what;
    SkipMode skipMode;
    uint32_t held;
    uint8_t voiceOn;
    int force;
    const char* plays;
  } cases[] = {
      {"plain", SkipMode::Off, 0, 1, 0, "V2"},
      {"skip button", SkipMode::Button, 0, 1, 0, ""},
      {"shift skip", SkipMode::Shift, 0, 1, 0, ""},
      {"left shift held", SkipMode::Off, kInputLeftShift, 1, 0, ""},
      {"right shift held", SkipMode::Off, kInputRightShift, 1, 0, ""},
      {"right button held", SkipMode::Off, kInputRightClick, 1, 0, ""},
      {"left button held", SkipMode::Off, kInputLeftClick, 1, 0, "V2"},
      {"forced while skipping", SkipMode::Button, kInputLeftShift, 1, 1, "V2"},
      {"voice off", SkipMode::Off, 0, 0, 0, ""},
      {"voice off, forced", SkipMode::Off, 0, 0, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // V1 has to start in every case, so what the previous case left held or switched off is
    // cleared first. An empty result below then means that V1 was stopped as well, not just that
    // V2 did not start.
    TestInput().held = 0;
    SettingsBlock.voiceOn = 1;
    PlayStream(game_, kVoiceChannel, "V1", 0);
    ASSERT_EQ(Playing(kVoiceChannel), "V1");
    TestInput().held = c.held;
    SettingsBlock.voiceOn = c.voiceOn;
    PlayStream(game_, kVoiceChannel, "V2", c.force, c.skipMode != SkipMode::Off);
    EXPECT_EQ(Playing(kVoiceChannel), c.plays);
    EXPECT_FALSE(GetStreamChannel(kVoiceChannel)->flags & kStreamLooping);
  }
}

TEST_F(SoundByName, TheSameVoiceStartsAgainFromItsBeginning) {
  PlayStream(game_, kVoiceChannel, "V1", 0);
  const int32_t first = GetStreamChannelId(kVoiceChannel);
  PlayStream(game_, kVoiceChannel, "V1", 0);
  // Voice differs from music here: the same name gets a new stream instead of playing on.
  EXPECT_NE(GetStreamChannelId(kVoiceChannel), first);
  EXPECT_EQ(Playing(kVoiceChannel), "V1");
}

TEST_F(SoundByName, LevelsFollowTheSettingsAndSwitchedOffCategoriesPlaySilently) {
  struct Case {
    // A voice level is volume * 255 / 100, and the others are a tenth of that, both rounded down.
    // 50 gives 127 and 12; 3 gives 7 and 0, so music at 3 is already silent.
    uint8_t on, volume;
    int32_t voice, other;  // levels
  } cases[] = {{1, 100, 255, 25}, {1, 50, 127, 12}, {1, 3, 7, 0}, {1, 0, 0, 0}, {0, 100, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.on) << " " << int(c.volume));
    SettingsBlock.voiceOn = SettingsBlock.bgmOn = SettingsBlock.seOn = c.on;
    SettingsBlock.voiceVolume = SettingsBlock.bgmVolume = SettingsBlock.seVolume = c.volume;
    // Without this, SEA would count as already playing and would not be started with the new
    // settings.
    StopAllStreams();
    PlayStream(game_, kMusicChannel, "SEA", 0);
    PlaySe(game_, kEffect1Channel, "BELL", 0);
    PlaySe(game_, kEffect2Channel, "WAVE", 1);
    PlayStream(game_, kVoiceChannel, "V1", 0);
    EXPECT_EQ(Volume(kMusicChannel), VolumeToDecibels(c.other));
    EXPECT_EQ(Volume(kEffect1Channel), VolumeToDecibels(c.other));
    EXPECT_EQ(Volume(kEffect2Channel), VolumeToDecibels(c.other));
    EXPECT_EQ(game_.nowPlaying.records[kMusicChannel].level, c.other);
    if (c.on) {
      EXPECT_EQ(Volume(kVoiceChannel), VolumeToDecibels(c.voice));
      EXPECT_EQ(game_.nowPlaying.records[kVoiceChannel].level, c.voice);
    } else {
      // With its switch off a voice is not started at all, while music and effects run on at level
      // 0.
      EXPECT_EQ(Playing(kVoiceChannel), "");
    }
  }
}

TEST_F(SoundByName, AppliersSetTheChannelsToTheSettingOrSilence) {
  SettingsBlock.bgmVolume = 80;
  SettingsBlock.voiceVolume = 40;
  SettingsBlock.seVolume = 60;
  PlayStream(game_, kMusicChannel, "SEA", 0);
  PlaySe(game_, kEffect1Channel, "BELL", 0);
  PlaySe(game_, kEffect2Channel, "WAVE", 1);
  PlayStream(game_, kVoiceChannel, "V1", 0);
  ApplyBgmVolume(0);
  ApplyVoiceVolume(0);
  ApplySeVolume(0);
  for (int channel = 0; channel < 4; ++channel) EXPECT_EQ(Volume(channel), kVolumeMin) << channel;
  // The switches of the settings do not matter here: the argument says on or off.
  SettingsBlock.bgmOn = SettingsBlock.voiceOn = SettingsBlock.seOn = 0;
  ApplyBgmVolume(1);
  ApplyVoiceVolume(1);
  ApplySeVolume(1);
  // 80 gives 204 and then 20; the effects' 60 gives 153 and then 15. The voice skips the last
  // division and gets 102.
  EXPECT_EQ(Volume(kMusicChannel), VolumeToDecibels(80 * 255 / 100 / 10));
  EXPECT_EQ(Volume(kVoiceChannel), VolumeToDecibels(40 * 255 / 100));
  EXPECT_EQ(Volume(kEffect1Channel), VolumeToDecibels(60 * 255 / 100 / 10));
  EXPECT_EQ(Volume(kEffect2Channel), VolumeToDecibels(60 * 255 / 100 / 10));
  // The master level uses the whole range up to 255, without the division by ten that music and
  // effects get.
  EXPECT_EQ(MasterLevel(100), 255);
  EXPECT_EQ(MasterLevel(50), 127);
}

TEST_F(SoundByName, AppliersWithNothingPlayingDoNothing) {
  ApplyBgmVolume(1);
  ApplyVoiceVolume(0);
  ApplySeVolume(1);
  // -1 is the id of a channel with no stream. The appliers must neither fail on such a channel nor
  // start anything there.
  for (int channel = 0; channel < 4; ++channel) EXPECT_EQ(GetStreamChannelId(channel), -1);
}

TEST_F(SoundByName, EffectsPlayOnceOrLoopWithoutANowPlayingRecord) {
  PlaySe(game_, kEffect1Channel, "BELL", 0);
  PlaySe(game_, kEffect2Channel, "WAVE", 1);
  EXPECT_EQ(Playing(kEffect1Channel), "BELL");
  EXPECT_EQ(Playing(kEffect2Channel), "WAVE");
  EXPECT_FALSE(GetStreamChannel(kEffect1Channel)->flags & kStreamLooping);
  EXPECT_TRUE(GetStreamChannel(kEffect2Channel)->flags & kStreamLooping);
  // With no record for effects, there is no name to match and a repeated effect cannot be taken
  // for one already playing.
  EXPECT_EQ(game_.nowPlaying.Name(kEffect1Channel), "");
  // The same effect again starts again.
  const int32_t first = GetStreamChannelId(kEffect1Channel);
  PlaySe(game_, kEffect1Channel, "BELL", 0);
  EXPECT_NE(GetStreamChannelId(kEffect1Channel), first);
  // A sound that ends closes its channel.
  sound_->Run(44100);
  // BELL was started without looping and has reached its end; WAVE loops and goes on.
  EXPECT_EQ(Playing(kEffect1Channel), "");
  EXPECT_EQ(Playing(kEffect2Channel), "WAVE");
}

TEST_F(SoundByName, MissingSoundsLeaveTheChannelSilentButRecorded) {
  PlayStream(game_, kMusicChannel, "SEA", 0);
  PlayStream(game_, kMusicChannel, "NOSUCH", 0);
  // The old music is stopped and the new name recorded even though its sound cannot be opened, so
  // a recorded name does not prove that something is playing.
  EXPECT_EQ(Playing(kMusicChannel), "");
  EXPECT_EQ(game_.nowPlaying.Name(kMusicChannel), "NOSUCH");
  EXPECT_EQ(PlaySoundFile(game_, kEffect1Channel, "se/NOSUCH", 0, 4096, 0, 0), -1);
}

TEST_F(SoundByName, ThePlainFolderIsReadBelowTheDataFolderIgnoringCase) {
  Open(Store::Folder);
  PlayStream(game_, kMusicChannel, "Sea", 0);
  EXPECT_EQ(Playing(kMusicChannel), "SEA");
  PlaySe(game_, kEffect2Channel, "wave", 1);
  EXPECT_EQ(Playing(kEffect2Channel), "WAVE");
  // A path that climbs with .. is refused, although SEA itself has just played from this folder.
  EXPECT_EQ(PlaySoundFile(game_, kEffect1Channel, "se/../bgm/SEA", 0, 4096, 0, 0), -1);
  EXPECT_EQ(PlaySoundFile(game_, kEffect1Channel, "se/NOSUCH", 0, 4096, 0, 0), -1);
}

TEST_F(SoundByName, WithSoundOffNothingPlays) {
  // Closes the sound output. Asking for music still records its name, but no stream is opened.
  sound_.reset();
  PlayStream(game_, kMusicChannel, "SEA", 0);
  EXPECT_EQ(GetStreamChannelId(kMusicChannel), -1);
  EXPECT_EQ(game_.nowPlaying.Name(kMusicChannel), "SEA");
  EXPECT_EQ(PlaySoundFile(game_, kEffect1Channel, "se/BELL", 0, 4096, 0, 0), -1);
}

TEST_F(SoundByName, NamesThatDoNotFitTheRecordAreRefused) {
  DebugCapture debug;
  // The limit leaves out the terminator: a name of exactly that length fits, with its NUL at index
  // kNowPlayingNameLimit.
  const std::string fits(kNowPlayingNameLimit, 'A'), tooLong(kNowPlayingNameLimit + 1, 'A');
  EXPECT_TRUE(game_.nowPlaying.Set(kMusicChannel, 3, fits));
  EXPECT_EQ(game_.nowPlaying.Name(kMusicChannel), fits);
  EXPECT_EQ(game_.nowPlaying.records[kMusicChannel].name[kNowPlayingNameLimit], '\0');
  EXPECT_FALSE(game_.nowPlaying.Set(kMusicChannel, 3, tooLong));
  // The channels run from 0 to 3, so 4 and -1 are the nearest values outside.
  EXPECT_FALSE(game_.nowPlaying.Set(4, 3, "A"));
  EXPECT_FALSE(game_.nowPlaying.Set(-1, 3, "A"));
  // SEA plays first, so the silence and the empty name below are the work of the refused call: it
  // stops the old music and clears its record.
  PlayStream(game_, kMusicChannel, "SEA", 0);
  PlayStream(game_, kMusicChannel, tooLong, 0);
  EXPECT_EQ(Playing(kMusicChannel), "");
  EXPECT_EQ(game_.nowPlaying.Name(kMusicChannel), "");
  EXPECT_NE(debug.All().find("name too long"), std::string::npos);
}

TEST_F(SoundByName, ClearingTheNamesStartsTheSameMusicAgain) {
  PlayStream(game_, kMusicChannel, "SEA", 0);
  const int32_t first = GetStreamChannelId(kMusicChannel);
  // Whether music is already playing is decided by the recorded name, so once that is cleared, SEA
  // starts afresh even while its stream is still running.
  game_.nowPlaying.ClearNames();
  EXPECT_EQ(game_.nowPlaying.Name(kMusicChannel), "");
  PlayStream(game_, kMusicChannel, "SEA", 0);
  EXPECT_NE(GetStreamChannelId(kMusicChannel), first);
}

// Letters, digits, _ and @ pass. An empty name, slashes, dots, spaces and bytes above 0x7F do not,
// so a name that passes cannot lead out of its folder.
TEST(SoundWordName, HoldsOnlyWhatAScriptWordCan) {
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {{"BGM01", true}, {"v_test", true}, {"@A9", true},  {"", false},    {"../X", false},
               {"A/B", false},  {"A\\B", false},  {"A.B", false}, {"A B", false}, {"\x82\xa0", false}};
  for (const Case& c : cases) EXPECT_EQ(IsSoundWordName(c.name, 30), c.ok) << c.name;
  // The limit is inclusive: 30 characters pass and 31 fail.
  EXPECT_TRUE(IsSoundWordName(std::string(30, 'A'), 30));
  EXPECT_FALSE(IsSoundWordName(std::string(31, 'A'), 30));
}

TEST_F(SoundByName, RestoringTheScreenStartsTheMusicAndTheLoopingEffects) {
  // strncpy fills the rest of the field with zeros, so nothing of a longer earlier name stays
  // behind.
  auto set = [this](ScreenStateIndex block, uint8_t kind, const char* name) {
    session_.screenState[block].kind = kind;
    std::strncpy(session_.screenState[block].name, name, sizeof(session_.screenState[block].name));
  };
  set(kStateMusic, 1, "SEA");
  set(kStateEffect1, 1, "BELL");
  set(kStateEffect2, 2, "WAVE");
  RestoreScreenSounds(script_);
  EXPECT_EQ(Playing(kMusicChannel), "SEA");
  // Kind 1 on an effect block is a sound that plays once, and it is not repeated on restore; kind
  // 2 loops and is started again. Voice has no part in the restore.
  EXPECT_EQ(Playing(kEffect1Channel), "");
  EXPECT_EQ(Playing(kEffect2Channel), "WAVE");
  EXPECT_EQ(Playing(kVoiceChannel), "");
  StopAllStreams();
  set(kStateEffect1, 2, "BELL");
  set(kStateEffect2, 0, "WAVE");
  // Everything was stopped before, so what plays now comes from this call. Kind 0 keeps its
  // channel quiet even though the block still has a name.
  RestoreScreenSounds(script_);
  EXPECT_EQ(Playing(kEffect1Channel), "BELL");
  EXPECT_EQ(Playing(kEffect2Channel), "");
}

TEST_F(SoundByName, NamesFromASaveThatNoScriptCouldWriteAreNotRestored) {
  DebugCapture debug;
  Open(Store::Folder);
  dir_.Write("secret.ogg", EncodeOgg(TonePcm(1, 22050, 8000), 1, 22050));
  session_.screenState[kStateMusic].kind = 1;
  std::strcpy(session_.screenState[kStateMusic].name, "../../secret");
  session_.screenState[kStateEffect1].kind = 2;
  // The name fills its whole field with no NUL, so the restore may not read it as an ordinary C
  // string.
  std::memset(session_.screenState[kStateEffect1].name, 'W',
              sizeof(session_.screenState[kStateEffect1].name));  // no terminator
  session_.screenState[kStateEffect2].kind = 2;
  std::strcpy(session_.screenState[kStateEffect2].name, "WAVE");
  RestoreScreenSounds(script_);
  EXPECT_EQ(Playing(kMusicChannel), "");
  EXPECT_EQ(Playing(kEffect1Channel), "");
  // The blocks are judged one by one: two bad names do not keep the good one from starting.
  EXPECT_EQ(Playing(kEffect2Channel), "WAVE");
  EXPECT_NE(debug.All().find("bad sound name"), std::string::npos);
}

TEST_F(SoundByName, RestoredMusicNamesMustFitTheRecord) {
  session_.screenState[kStateMusic].kind = 1;
  // The characters are all allowed and the name goes up to the block's own limit, so its length is
  // what matters here. The music channel has to end up without a stream.
  std::memset(session_.screenState[kStateMusic].name, 'S', kScreenStateNameLimit);
  RestoreScreenSounds(script_);
  EXPECT_EQ(GetStreamChannelId(kMusicChannel), -1);
}

}  // namespace
