/*
 * Checks how the ini section is turned into the global settings and written back. Reading fills
 * SettingsBlock and the separate globals beside it, with a default for what is absent or empty;
 * writing takes the values from those globals into an IniFile. What goes out can differ from the
 * current value: the screen mode depends on how the run ended, and a speed index changes only when
 * another was chosen. The file tests run both ways through a temporary folder.
 */
#include "base/settings.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "platform/ini_file.h"
#include "support/test_support.h"

namespace {
// The settings are globals, so they are reset on both sides of each test to keep one test's values
// out of the next.
class Settings : public ::testing::Test {
 protected:
  void SetUp() override { ResetSettings(); }
  void TearDown() override { ResetSettings(); }

  // Reads a settings section holding the given lines.
  static std::string ReadSection(const std::string& lines) {
    IniFile ini;
    ini.Parse("[SORANAGI03]\n" + lines);
    return ReadSettings(ini);
  }
  // Writes the current settings into an empty IniFile and looks up one key. "(missing)" tells a
  // key that was not written from one written empty.
  static std::string Written(const char* key) {
    IniFile ini;
    WriteSettings(ini);
    return ini.Get("SORANAGI03", key).value_or("(missing)");
  }
};
}  // namespace

TEST_F(Settings, MissingFileGivesTheDefaults) {
  TempDir dir;
  // These two start away from their defaults, so the load has to put the defaults back even when
  // there is no file.
  SettingsBlock.screenMode = 1;
  FrameSkipSetting = 8;
  EXPECT_EQ(LoadSettingsFile(dir.Prefix() + "soranagi03.ini"), "");
  const GameSettings& s = SettingsBlock;
  EXPECT_EQ(s.screenMode, 0);  // the default "2" is not "1": a window
  EXPECT_EQ(s.fastGraphics, 0);
  EXPECT_EQ(s.stopSkipAtUnread, 1);
  EXPECT_EQ(s.cancelSkipOnChoice, 1);
  EXPECT_EQ((std::array<int, 4>{s.windowR, s.windowG, s.windowB, s.windowAlpha}),
            (std::array<int, 4>{64, 64, 240, 160}));
  EXPECT_STREQ(s.fontName, "ＭＳ 明朝");
  EXPECT_EQ((std::array<int, 3>{s.voiceOn, s.bgmOn, s.seOn}), (std::array<int, 3>{1, 1, 1}));
  EXPECT_EQ((std::array<int, 4>{s.masterVolume, s.bgmVolume, s.voiceVolume, s.seVolume}),
            (std::array<int, 4>{50, 50, 50, 50}));
  EXPECT_EQ((std::array<int, 7>{FrameSkipSetting, RefreshRateSetting, SoundFreqSetting, SoundPrioritySetting,
                                StreamSizeValue, MessageWaitIndex, AutoSpeedIndex}),
            (std::array<int, 7>{1, 0, 0, 0, 4, 2, 3}));
}

// Numbers are read leniently: " +75kg" gives 75 and a value without digits gives 0. An empty value
// gives the default, but a negative one depends on the key: MainVolume=-1 becomes 0, while
// SkipFrame=-4 and StreamSize=-1 go back to their defaults 1 and 4.
TEST_F(Settings, ValuesAsTheyAreStored) {
  struct Case {
    const char* line;
    // Untyped because the table mixes byte fields with int32_t globals; the address tells later
    // which one it is.
    const void* field;
    int expected;
  };
  // Takes the field by reference, so the address is that of the setting itself and not of a copy.
  auto byte = [](const uint8_t& b) -> const void* { return &b; };
  const Case cases[] = {
      {"FullScreen=1", byte(SettingsBlock.screenMode), 1},
      {"FullScreen=01", byte(SettingsBlock.screenMode), 0},  // exactly "1"
      {"FullScreen=", byte(SettingsBlock.screenMode), 0},
      {"DisplaySpeed=3", byte(SettingsBlock.fastGraphics), 3},
      {"TextSkip1=", byte(SettingsBlock.stopSkipAtUnread), 1},  // empty: the default
      {"TextSkip2=0", byte(SettingsBlock.cancelSkipOnChoice), 0},
      {"EnableVoice=-2", byte(SettingsBlock.voiceOn), 0},
      {"EnableSe=x", byte(SettingsBlock.seOn), 0},  // no digits
      {"MainVolume=-1", byte(SettingsBlock.masterVolume), 0},
      {"MainVolume=", byte(SettingsBlock.masterVolume), 50},
      {"MainVolume= +75kg", byte(SettingsBlock.masterVolume), 75},
      {"BgmVolume=150", byte(SettingsBlock.bgmVolume), 150},      // no upper bound
      {"VoiceVolume=300", byte(SettingsBlock.voiceVolume), 255},  // kept at the byte's top, not wrapped
      {"EnableVoice=256", byte(SettingsBlock.voiceOn), 255},
      {"SkipFrame=-4", &FrameSkipSetting, 1},
      {"SkipFrame=3", &FrameSkipSetting, 3},
      {"RefreshRate=-60", &RefreshRateSetting, 0},
      {"SoundFreq=7", &SoundFreqSetting, 7},
      {"SoundPriority=99999999999", &SoundPrioritySetting, INT32_MAX},
      {"StreamSize=-1", &StreamSizeValue, 4},
      {"StreamSize=1000", &StreamSizeValue, 1000},  // the sound layer clamps it
      {"MessageWait=", &MessageWaitIndex, 2},
      {"MessageWait=9", &MessageWaitIndex, 9},  // the speed tables clamp it
      {"MessageSkip=-1", &AutoSpeedIndex, 3},
  };
  for (const Case& c : cases) {
    ResetSettings();
    ReadSection(std::string(c.line) + "\n");
    // An address inside SettingsBlock is read as one byte, any other as an int32_t. A field of
    // another width inside the block cannot be added to the table without changing this test.
    bool isByte =
        c.field >= static_cast<const void*>(&SettingsBlock) && c.field < static_cast<const void*>(&SettingsBlock + 1);
    int got = isByte ? *static_cast<const uint8_t*>(c.field) : *static_cast<const int32_t*>(c.field);
    EXPECT_EQ(got, c.expected) << c.line;
  }
}

TEST_F(Settings, BaseColorAndFontName) {
  struct Case {
    const char* value;
    std::array<int, 4> rgba;
  };
  // Reading stops at the first part that does not fit, and the colours from there on take their
  // defaults: in " 10 , 20,30,256" the blank after 10 ends it, which leaves 10,64,240,160. Unlike
  // the volumes, the parts wrap to a byte: -1 gives 255, and 300 gives 300 - 256 = 44.
  const Case colors[] = {
      {"1,2,3,4", {1, 2, 3, 4}}, {" 10 , 20,30,256", {10, 64, 240, 160}}, {"10,20", {10, 20, 240, 160}},
      {"", {64, 64, 240, 160}},  {"-1,300,3,4", {255, 44, 3, 4}},         {"x,1,2,3", {64, 64, 240, 160}},
  };
  for (const Case& c : colors) {
    // No reset between rows: the second row would show the first row's 2,3,4 if the read did not
    // restore the defaults.
    ReadSection(std::string("BaseColor=") + c.value + "\n");
    const GameSettings& s = SettingsBlock;
    EXPECT_EQ((std::array<int, 4>{s.windowR, s.windowG, s.windowB, s.windowAlpha}), c.rgba) << c.value;
  }

  ReadSection("FontName=\n");
  EXPECT_STREQ(SettingsBlock.fontName, "ＭＳ 明朝");
  // 40 bytes of kanji: cut to 31 bytes at a character boundary.
  ReadSection(Sjis(u8"FontName=明明明明明明明明明明明明明明明明明明明明\n"));
  // The 31st byte would be the first half of the sixteenth character, so 15 characters of two
  // bytes remain.
  EXPECT_EQ(std::strlen(SettingsBlock.fontName), 30u);
}

TEST_F(Settings, WrittenForms) {
  EXPECT_EQ(Written("FullScreen"), "0");  // no display reached the teardown
  // 0 says the display was full screen at the end; the value after a reset is a different one and
  // stands for no display.
  WindowedAtExit = 0;
  EXPECT_EQ(Written("FullScreen"), "1");
  EXPECT_EQ(Written("BaseColor"), "64,64,240,160");
  SettingsBlock.fastGraphics = 7;
  // DisplaySpeed is written as a flag, so 7 becomes 1, while a volume goes out as the number it
  // is.
  EXPECT_EQ(Written("DisplaySpeed"), "1");
  SettingsBlock.bgmVolume = 150;
  EXPECT_EQ(Written("BgmVolume"), "150");
  // WriteSettings does not produce this key, so an Options line already in a file is left to
  // stand.
  EXPECT_EQ(Written("Options"), "(missing)");
}

// The section and key are found although their case differs from what the code asks for, and they
// keep the spelling of the file. MainVolume in the other section shares only its name and must
// stay 1.
TEST_F(Settings, RoundTripKeepsUnknownKeysSectionsAndComments) {
  TempDir dir;
  std::string path = dir.Prefix() + "soranagi03.ini";
  const std::string original = Sjis(
      u8"; written by hand\r\n"
      u8"[Soranagi03]\r\n"
      u8"fullscreen=1\r\n"
      u8"MainVolume=80\r\n"
      u8"; the face\r\n"
      u8"FontName=ＭＳ ゴシック\r\n"
      u8"Options=-S -W\r\n"
      u8"Mystery=42\r\n"
      u8"MessageWait=7\r\n"
      u8"[Elsewhere]\r\n"
      u8"MainVolume=1\r\n");
  dir.Write("soranagi03.ini", original);

  EXPECT_EQ(LoadSettingsFile(path), "-S -W");
  EXPECT_EQ(SettingsBlock.screenMode, 1);
  EXPECT_EQ(SettingsBlock.masterVolume, 80);
  EXPECT_EQ(SettingsBlock.fontName, Sjis(u8"ＭＳ ゴシック"));

  SettingsBlock.seVolume = 12;
  AutoSpeedIndex = 4;
  WindowedAtExit = 0;
  ASSERT_TRUE(SaveSettingsFile(path));

  IniFile written;
  ASSERT_TRUE(written.Load(path));
  EXPECT_EQ(written.Get("Soranagi03", "Mystery"), "42");
  EXPECT_EQ(written.Get("Soranagi03", "Options"), "-S -W");
  EXPECT_EQ(written.Get("Elsewhere", "MainVolume"), "1");
  // Nothing in this stretch changed its value, so the comments, the spelling and the CR LF line
  // ends must come out byte for byte.
  EXPECT_NE(written.Text().find("; written by hand\r\n[Soranagi03]\r\nfullscreen=1\r\nMainVolume=80\r\n; the face\r\n"),
            std::string::npos);

  // Without this the checks below could pass on values still in memory.
  ResetSettings();
  LoadSettingsFile(path);
  EXPECT_EQ(SettingsBlock.screenMode, 1);
  EXPECT_EQ(SettingsBlock.masterVolume, 80);
  EXPECT_EQ(SettingsBlock.seVolume, 12);
  EXPECT_EQ(AutoSpeedIndex, 4);
  EXPECT_EQ(MessageWaitIndex, 7);  // out of range, but written back as it was read
  EXPECT_EQ(SettingsBlock.fontName, Sjis(u8"ＭＳ ゴシック"));
}

// The folder is not made on the way: the save answers false and names the path on stderr.
TEST_F(Settings, AFileThatCannotBeWrittenIsReported) {
  TempDir dir;
  std::string path = dir.Prefix() + "missing-folder/soranagi03.ini";
  testing::internal::CaptureStderr();
  EXPECT_FALSE(SaveSettingsFile(path));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("could not be written"), std::string::npos);
  EXPECT_NE(err.find(path), std::string::npos);
}

// The index at the exit is compared with the one applied at the start, not with the stored one.
// Here 7 was applied as 3, so an exit at 3 means no choice was made and 7 stays; the auto speed
// went from 0 to 4 and is taken over. A later exit at 1 differs from 3 and replaces the 7.
TEST_F(Settings, SpeedIndicesChangeOnlyWhenThePlayerChoseAnother) {
  MessageWaitIndex = 7;
  AutoSpeedIndex = 0;
  NoteExitSpeedIndices(2, 3);  // start-up stopped before the speeds were applied
  EXPECT_EQ(MessageWaitIndex, 7);
  EXPECT_EQ(AutoSpeedIndex, 0);

  NoteAppliedSpeedIndices(3, 0);  // 7 was applied as the slowest speed
  NoteExitSpeedIndices(3, 4);
  EXPECT_EQ(MessageWaitIndex, 7);
  EXPECT_EQ(AutoSpeedIndex, 4);
  NoteExitSpeedIndices(1, 4);
  EXPECT_EQ(MessageWaitIndex, 1);
}

TEST_F(Settings, AStartUpThatStoppedBeforeTheDisplayKeepsThePlayersScreenMode) {
  const struct {
    const char* line;
    const char* written;
  } cases[] = {{"FullScreen=1\n", "1"}, {"FullScreen=0\n", "0"}, {"FullScreen=2\n", "0"}, {"", "0"}};
  for (const auto& c : cases) {
    ResetSettings();
    ReadSection(c.line);
    // Must not reach the file: with no display at the teardown, the value written comes from what
    // was read, where only "1" counts as full screen.
    SettingsBlock.screenMode = 0;  // the W switch: this run would have been in a window
    EXPECT_EQ(Written("FullScreen"), c.written) << c.line;
  }
  // A display that reached the teardown tells how the run ended.
  ReadSection("FullScreen=1\n");
  // Now the end of the run outweighs the 1 that was read.
  WindowedAtExit = 1;
  EXPECT_EQ(Written("FullScreen"), "0");
}
