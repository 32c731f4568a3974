// Volumes as the settings file gives them: kept as they are (and written back so), while a level
// never passes the top of the scale.
#include "game/sound_volume.h"

#include <gtest/gtest.h>

#include <string>

#include "base/settings.h"
#include "platform/ini_file.h"

namespace {
TEST(SoundVolume, FileVolumesAreKeptAndTheirLevelsStopAtTheTop) {
  struct Row {
    const char* text;
    int stored;          // the settings byte
    int32_t level;       // master and voice
    int32_t musicLevel;  // music and effects
    const char* written;
  } rows[] = {
      {"0", 0, 0, 0, "0"},
      {"50", 50, 127, 12, "50"},
      {"100", 100, 255, 25, "100"},
      {"150", 150, 255, 25, "150"},
      {"255", 255, 255, 25, "255"},
      {"300", 255, 255, 25, "300"},
      {"99999999999", 255, 255, 25, "2147483647"},
      {"-1", 0, 0, 0, "0"},
  };
  for (const Row& row : rows) {
    ResetSettings();
    IniFile ini;
    const std::string text = row.text;
    ini.Parse("[SORANAGI03]\nMainVolume=" + text + "\nVoiceVolume=" + text + "\nBgmVolume=" + text +
              "\nSeVolume=" + text + "\n");
    ReadSettings(ini);
    EXPECT_EQ(SettingsBlock.masterVolume, row.stored) << row.text;
    EXPECT_EQ(MasterLevel(SettingsBlock.masterVolume), row.level) << row.text;
    EXPECT_EQ(VoiceLevel(SettingsBlock.voiceVolume), row.level) << row.text;
    EXPECT_EQ(CurrentVoiceLevel(), row.level) << row.text;
    EXPECT_EQ(MusicLevel(SettingsBlock.bgmVolume), row.musicLevel) << row.text;
    EXPECT_EQ(CurrentMusicLevel(), row.musicLevel) << row.text;
    EXPECT_EQ(CurrentEffectLevel(), row.musicLevel) << row.text;
    IniFile written;
    WriteSettings(written);
    for (const char* key : {"MainVolume", "VoiceVolume", "BgmVolume", "SeVolume"})
      EXPECT_EQ(written.Get("SORANAGI03", key).value_or(""), row.written) << row.text << " " << key;
  }
  ResetSettings();
}

// A volume the player changes is written back as changed, whatever the file held.
TEST(SoundVolume, AChangedVolumeIsWrittenAsChanged) {
  ResetSettings();
  IniFile ini;
  ini.Parse("[SORANAGI03]\nMainVolume=300\nBgmVolume=300\n");
  ReadSettings(ini);
  SettingsBlock.masterVolume = 80;
  IniFile written;
  WriteSettings(written);
  EXPECT_EQ(written.Get("SORANAGI03", "MainVolume").value_or(""), "80");
  EXPECT_EQ(written.Get("SORANAGI03", "BgmVolume").value_or(""), "300");
  ResetSettings();
}
}  // namespace
