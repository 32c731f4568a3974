/*
 * Checks IniFile as an editor of settings text: values are looked up without regard to case,
 * single lines are changed, and the result is compared as whole text or saved and read back. The
 * first four tests stay in memory with Parse, Set and Text; the last three go through files in a
 * TempDir. Failing writes and syncs are switched on outside the object, so a test that does so
 * switches them off with 0 before it goes on.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/file.h"
#include "support/test_support.h"

namespace {
// Two tests share this text, so an edit here must also be made in the expected text of
// WritingKeepsEveryOtherLine. The last line has no line end on purpose.
const char kSample[] =
    "; player settings\r\n"
    "[Other]\r\n"
    "Volume=9\r\n"
    "\r\n"
    "[soranagi03]\r\n"
    "  MainVolume =  70  \r\n"
    "FontName=\"Quoted Face\"\r\n"
    "mainvolume=99\r\n"
    "Unknown=keep me\r\n"
    "; trailing comment\r\n"
    "\r\n"
    "[Last]\r\n"
    "A=1";
}  // namespace

TEST(IniFile, ReadsWithoutCaseTrimsAndUnquotes) {
  IniFile ini;
  ini.Parse(kSample);
  EXPECT_EQ(ini.Get("SORANAGI03", "MAINVOLUME"), "70");  // the first of two keys
  EXPECT_EQ(ini.Get("SORANAGI03", "FontName"), "Quoted Face");
  EXPECT_EQ(ini.Get("other", "volume"), "9");
  EXPECT_EQ(ini.Get("Last", "A"), "1");
  EXPECT_EQ(ini.Get("SORANAGI03", "Volume"), std::nullopt);  // only in another section
  EXPECT_EQ(ini.Get("Missing", "A"), std::nullopt);
  EXPECT_EQ(ini.Get("SORANAGI03", "; trailing comment"), std::nullopt);
  EXPECT_EQ(ini.GetString("SORANAGI03", "Nothing", "dflt"), "dflt");
}

TEST(IniFile, GetStringCutsLikeAFixedBufferWithoutSplittingACharacter) {
  IniFile ini;
  ini.Parse(Sjis(u8"[s]\nk=ab明朝\n"));
  // The size counts the terminator, and each kanji takes two bytes: 4 leaves room for a, b and
  // half a kanji, which is dropped; 5 leaves room for the whole one.
  EXPECT_EQ(ini.GetString("s", "k", "", 4), "ab");  // 3 bytes would split the first kanji
  EXPECT_EQ(ini.GetString("s", "k", "", 5), Sjis(u8"ab明"));
  EXPECT_EQ(ini.GetString("s", "k", ""), Sjis(u8"ab明朝"));
}

TEST(IniFile, WritingKeepsEveryOtherLine) {
  IniFile ini;
  ini.Parse(kSample);
  EXPECT_EQ(ini.Text(), kSample);  // untouched text comes back byte for byte

  // Only the first match changes, and its line is rebuilt without the spaces; mainvolume=99 stays.
  ini.Set("SORANAGI03", "MAINVOLUME", "5");  // replaced in place, the file's spelling kept
  ini.Set("soranagi03", "SeVolume", "6");    // added after the section's last key
  ini.Set("Last", "B", "2");                 // the last line had no line end
  // The value is cut at the line break, so Injected=1 never becomes a key.
  ini.Set("New", "Key", "v\r\nInjected=1");  // a value stays on its line
  EXPECT_EQ(ini.Text(),
            "; player settings\r\n"
            "[Other]\r\n"
            "Volume=9\r\n"
            "\r\n"
            "[soranagi03]\r\n"
            "MainVolume=5\r\n"
            "FontName=\"Quoted Face\"\r\n"
            "mainvolume=99\r\n"
            "Unknown=keep me\r\n"
            "SeVolume=6\r\n"
            "; trailing comment\r\n"
            "\r\n"
            "[Last]\r\n"
            "A=1\r\n"
            "B=2\r\n"
            "[New]\r\n"
            "Key=v\r\n");
}

// Added lines take the line end of the parsed text; with no text to follow it is CRLF.
TEST(IniFile, NewLinesFollowTheFileAndANewFile) {
  IniFile unix;
  unix.Parse("[a]\nx=1\n");
  unix.Set("a", "y", "2");
  EXPECT_EQ(unix.Text(), "[a]\nx=1\ny=2\n");

  IniFile fresh;
  fresh.Set("a", "x", "1");
  EXPECT_EQ(fresh.Text(), "[a]\r\nx=1\r\n");
}

TEST(IniFile, SaveAndLoad) {
  TempDir dir;
  std::string path = dir.Prefix() + "settings.ini";
  IniFile ini;
  EXPECT_FALSE(ini.Load(path));
  ini.Set("s", "k", "v");
  ASSERT_TRUE(ini.Save(path));
  IniFile back;
  ASSERT_TRUE(back.Load(path));
  EXPECT_EQ(back.Get("S", "K"), "v");
  EXPECT_FALSE(ini.Save(dir.Prefix() + "no/such/folder/settings.ini"));
}

// The settings reach the disk before they replace the old file: a flush that fails is a failed
// write, and the file keeps what it held.
TEST(IniFile, ASaveWhoseFlushToTheDiskFailsKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir.Prefix() + "settings.ini";
  IniFile ini;
  ini.Set("s", "k", "old");
  ASSERT_TRUE(ini.Save(path));
  ini.Set("s", "k", "new");
  FailFileSyncs(EIO);
  int error = 0;
  const bool saved = ini.Save(path, &error);
  // Switched off before the assertions, since a failing ASSERT_TRUE returns early and would leave
  // later tests with failing syncs.
  FailFileSyncs(0);
  EXPECT_FALSE(saved);
  EXPECT_EQ(error, EIO);
  IniFile back;
  ASSERT_TRUE(back.Load(path));
  EXPECT_EQ(back.Get("s", "k"), "old");
  EXPECT_FALSE(std::filesystem::exists(path + ".new"));
}

TEST(IniFile, AFailedSaveAnswersItsCause) {
  TempDir dir;
  const std::string path = dir.Prefix() + "settings.ini";
  // A directory in the file's place makes the save fail.
  std::filesystem::create_directory(path);
  IniFile ini;
  ini.Set("s", "k", "v");
  int error = 0;
  EXPECT_FALSE(ini.Save(path, &error));
  EXPECT_EQ(error, EISDIR);
  FailFileWrites(ENOSPC);
  // error still holds EISDIR here, so ENOSPC below shows that this call set it.
  EXPECT_FALSE(ini.Save(dir.Prefix() + "other.ini", &error));
  FailFileWrites(0);
  EXPECT_EQ(error, ENOSPC);
  EXPECT_FALSE(std::filesystem::exists(dir.Prefix() + "other.ini"));
  EXPECT_FALSE(std::filesystem::exists(dir.Prefix() + "other.ini.new"));
}
