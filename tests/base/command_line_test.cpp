/*
 * Checks how a command line turns into words, switches, a program path and settings, and how the
 * settings return to their ini file. The tokenizer tests collect words until none is left, while
 * the fixture's tests fill a ParsedCommandLine and the global settings together. A full run calls
 * ReadCommandLineAndSettings first, as WriteSettingsBack writes to the ini path found there. Both
 * the settings and the current directory belong to the whole process, so tests that change them
 * put them back.
 */
#include "base/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "base/settings.h"
#include "platform/file.h"
#include "platform/ini_file.h"
#include "platform/process_args.h"
#include "support/test_support.h"

namespace {
// The end is an absent value, not an empty word: a pair of quotes on its own gives "", which is
// kept, and the loop goes on.
std::vector<std::string> Words(std::string_view line) {
  ArgReader reader(line);
  std::vector<std::string> words;
  while (std::optional<std::string> w = reader.Next()) words.push_back(*w);
  return words;
}

// The cursor carries the place in the text from one call to the next, so it has to start at 0 and
// live outside the loop.
std::vector<std::string> FileWords(std::string_view text) {
  std::vector<std::string> words;
  size_t cursor = 0;
  while (std::optional<std::string> w = ReadFileToken(text, cursor)) words.push_back(*w);
  return words;
}

using List = std::vector<std::string>;

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  // Clears the global settings and the record together. It runs around each test and also between
  // the rows of the switch table, where one fixture object serves every row.
  void Reset() {
    ResetSettings();
    line_ = {};
  }
  ParsedCommandLine line_;  // what the run read
};
}  // namespace

TEST(ArgReader, CommandLineWords) {
  struct Case {
    const char* line;
    List words;
  };
  const Case cases[] = {
      {"  a b\tc  ", {"a", "b", "c"}},
      {"\"C:\\Game Dir\\game.exe\" -d2", {"C:\\Game Dir\\game.exe", "-d2"}},
      {"a\\\"b", {"a\"b"}},           // backslash quote is a quote
      {"a\\b c\\", {"a\\b", "c\\"}},  // any other backslash stays
      {"x\"y z\"w", {"xy zw"}},       // quoted parts join the word around them
      {"a\"\"b \"\"", {"ab", ""}},    // a pair of quotes gives nothing
      {"\"open end", {"open end"}},
      {"\"a\\\"b\"", {"a\\b"}},  // no escape inside a quoted part
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Words(c.line), c.words) << c.line;
  // A trail byte 0x5C before a quote is part of its character, not an escape.
  EXPECT_EQ(Words(Sjis(u8"ソ\"x y\"")), List{Sjis(u8"ソx y")});
}

// Inside a response file blanks, tabs and line feeds all part words, and blank lines give no word.
// A word that begins with '@' comes out as it is.
TEST(ArgReader, ResponseFileWords) {
  struct Case {
    const char* text;
    List words;
  };
  const Case cases[] = {
      {"\"a b\"\nc", {"a b", "c"}},
      {"\"a b\nc", {"a b", "c"}},  // an unterminated quoted part ends at the line feed
      {"\n\t -w  \n\n-s\n", {"-w", "-s"}},
      {"x\ty z", {"x", "y", "z"}},
      {"@nested", {"@nested"}},
      {"\"\"", {""}},
      {"  \n ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(FileWords(c.text), c.words) << c.text;
}

// The words of the file take the place of "@args.rsp", and the command line then goes on with
// "-s". The file's own "@other" is passed on as a word and not opened, so response files do not
// nest. The CR before each LF is no part of a word.
TEST(ArgReader, ResponseFileReadInPlaceOfItsWord) {
  TempDir dir;
  std::string rsp = dir.Write("args.rsp", "-w \"two words\"\r\n@other\r\n");
  EXPECT_EQ(Words("prog @" + rsp + " -s"), (List{"prog", "-w", "two words", "@other", "-s"}));
}

TEST(ArgReaderDeathTest, MissingResponseFileEndsTheRunWithCode1) {
  // A child process is needed because the missing file ends the program. In this style the child
  // starts the test binary afresh instead of going on from a fork of the running one.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(Words("prog @no-such-file.rsp"), testing::ExitedWithCode(1), "File not found 'no-such-file.rsp'");
}

// Letters count in either case, and -o hands on the rest of its word as the option text. The level
// after -d is 2 only for "2": "-d" and "-d3" both give 1. The long switch must match as a whole,
// so "--SELDRIVER2" selects nothing, and unknown letters or a lone '-' change nothing.
TEST_F(CommandLine, Switches) {
  struct Case {
    const char* line;
    bool archives, mmxOff, driver;
    int debug, sound, screen;
    const char* option;
  };
  const Case cases[] = {
      {"p", false, false, false, 0, 1, 1, ""},
      {"p -a -m", true, true, false, 0, 1, 1, ""},
      {"p -A -M", true, true, false, 0, 1, 1, ""},
      {"p -d", false, false, false, 1, 1, 1, ""},
      {"p -D2", false, false, false, 2, 1, 1, ""},
      {"p -d3", false, false, false, 1, 1, 1, ""},
      {"p -s -W", false, false, false, 0, 0, 0, ""},
      {"p -S -window", false, false, false, 0, 0, 0, ""},  // only the second character counts
      {"p --seldriver", false, false, true, 0, 1, 1, ""},
      {"p --SELDRIVER2", false, false, false, 0, 1, 1, ""},
      {"p -e -I -x - -oText", false, false, false, 0, 1, 1, "Text"},
  };
  for (const Case& c : cases) {
    Reset();
    // Starts in full screen so that the W switch has something to change: a row without it must
    // leave the 1.
    SettingsBlock.screenMode = 1;
    // A left-over level that no row expects: ParseSwitches has to set it back to 0 when there is
    // no -d.
    line_.debugLevel = 5;
    ParseSwitches(c.line, line_);
    EXPECT_EQ(line_.switchFlags.useArchives, c.archives) << c.line;
    EXPECT_EQ(line_.switchFlags.noMmx, c.mmxOff) << c.line;
    EXPECT_EQ(line_.switchFlags.selectDriver, c.driver) << c.line;
    EXPECT_EQ(line_.debugLevel, c.debug) << c.line;
    EXPECT_EQ(line_.soundSwitch, c.sound) << c.line;
    EXPECT_EQ(SettingsBlock.screenMode, c.screen) << c.line;
    EXPECT_EQ(line_.switchFlags.optionText, c.option) << c.line;
  }
}

// The path is the first word that is not a switch, wherever it stands, and the folder is that path
// up to and including its last '/'. The record is not cleared between rows, so the last row also
// checks that a line without a path empties both fields.
TEST_F(CommandLine, ProgramPathAndFolder) {
  struct Case {
    const char* line;
    const char* path;
    const char* folder;
  };
  const Case cases[] = {
      {"\"C:\\Game Dir\\game.exe\" -d2", "C:\\Game Dir\\game.exe", ""},  // no '/': the current folder
      {"-w \"/opt/Game Dir/soranagi03\" later", "/opt/Game Dir/soranagi03", "/opt/Game Dir/"},
      {"./soranagi03", "./soranagi03", "./"},
      {"soranagi03", "soranagi03", ""},
      {"-w", "", ""},
  };
  for (const Case& c : cases) {
    ParseProgramPath(c.line, line_);
    EXPECT_EQ(line_.programPath, c.path) << c.line;
    EXPECT_EQ(line_.programFolder, c.folder) << c.line;
  }
}

TEST_F(CommandLine, StartReadsTheSettingsBesideTheProgramAndItsOptions) {
  TempDir dir;
  dir.Write("soranagi03.ini", "[SORANAGI03]\r\nFullScreen=1\r\nOptions=-S -W -d2\r\nMainVolume=70\r\n");
  ReadCommandLineAndSettings("\"" + dir.Prefix() + "soranagi03\" -a", line_);
  EXPECT_EQ(line_.iniPath, dir.Prefix() + "soranagi03.ini");
  // The Options text from the ini file is added behind the given words, and the switches are read
  // from the joined line. That is how -S, -W and -d2 take effect although only -a was typed.
  EXPECT_EQ(line_.buffer, "\"" + dir.Prefix() + "soranagi03\" -a -S -W -d2");
  EXPECT_EQ(line_.soundSwitch, 0);
  EXPECT_EQ(SettingsBlock.screenMode, 0);  // FullScreen=1 with the W switch: a window
  EXPECT_EQ(line_.debugLevel, 2);
  EXPECT_TRUE(line_.switchFlags.useArchives);
  EXPECT_EQ(SettingsBlock.masterVolume, 70);

  SettingsBlock.masterVolume = 20;
  // The windowed end decides what is written: FullScreen goes from 1 to 0 in the file.
  WindowedAtExit = 1;  // the run reached its teardown in a window
  ASSERT_TRUE(WriteSettingsBack(line_));
  IniFile back;
  ASSERT_TRUE(back.Load(line_.iniPath));
  EXPECT_EQ(back.Get("SORANAGI03", "FullScreen"), "0");
  EXPECT_EQ(back.Get("SORANAGI03", "MainVolume"), "20");
  EXPECT_EQ(back.Get("SORANAGI03", "Options"), "-S -W -d2");  // left as it was
}

// A run's start reads everything afresh: what an earlier read left in the same record goes.
TEST_F(CommandLine, StartForgetsWhatAnEarlierReadLeft) {
  TempDir dir;
  ReadCommandLineAndSettings("\"" + dir.Prefix() + "soranagi03\" -a -m --seldriver -s -d -ox", line_);
  // Makes sure the first read did set the switches; otherwise the checks after the second read
  // would prove nothing.
  ASSERT_TRUE(line_.switchFlags.useArchives);
  ReadCommandLineAndSettings("\"" + dir.Prefix() + "soranagi03\"", line_);
  EXPECT_FALSE(line_.switchFlags.useArchives);
  EXPECT_FALSE(line_.switchFlags.noMmx);
  EXPECT_FALSE(line_.switchFlags.selectDriver);
  EXPECT_EQ(line_.switchFlags.optionText, "");
  EXPECT_EQ(line_.soundSwitch, 1);
  EXPECT_EQ(line_.debugLevel, 0);
  EXPECT_EQ(line_.programPath, dir.Prefix() + "soranagi03");
}

// The joined line must give back each argument when ArgReader splits it, with blanks, quotes, end
// backslashes and empty words intact. The last argument ends in a character whose second CP932
// byte is a backslash, right before a quote.
TEST(ProcessArguments, JoinedWordsReadBackAsTheyWere) {
  const char* args[] = {"/opt/Game Dir/soranagi03",
                        "-d2",
                        "a\"b",
                        "x y\"z\"",
                        "",
                        "tab\there",
                        "back\\",
                        "\\\"q",
                        "\"",
                        u8"/ゲーム/ソ\""};
  int n = static_cast<int>(std::size(args));
  std::string line = JoinProcessArguments(n, args);
  List expected;
  // The arguments go in as UTF-8 and the line comes out in CP932, so the expected words are
  // converted too.
  for (const char* a : args) expected.push_back(Sjis(a));
  EXPECT_EQ(Words(line), expected);
  // Only a word that needs quotes gets them, and the count limits how many arguments are read.
  EXPECT_EQ(JoinProcessArguments(2, args), "\"/opt/Game Dir/soranagi03\" -d2");
}

// A relative program path would point elsewhere once the run has changed into its folder, so the
// folder and ini path must be absolute from the start.
TEST_F(CommandLine, TheProgramFolderStaysRightAfterTheRunChangesIntoIt) {
  TempDir dir;
  const std::filesystem::path home = std::filesystem::current_path();
  std::filesystem::create_directories(dir.Path() / "build/play/game");
  std::filesystem::current_path(dir.Path());
  // Asked from the system after the change, because a temporary folder reached through a link may
  // be reported under another name.
  const std::string here = std::filesystem::current_path().string() + "/";
  const struct {
    const char* line;
    std::string folder;
  } cases[] = {
      {"build/play/game/soranagi03 -w", here + "build/play/game/"},
      {"./build/play/game/soranagi03", here + "build/play/game/"},
      {"soranagi03", here},  // no folder: the current one
  };
  for (const auto& c : cases) {
    // The row before has moved into the program's folder, and the relative paths are meant from
    // here.
    std::filesystem::current_path(dir.Path());
    ReadCommandLineAndSettings(c.line, line_);
    EXPECT_EQ(line_.programFolder, c.folder) << c.line;
    EXPECT_EQ(line_.iniPath, c.folder + "soranagi03.ini") << c.line;
    ASSERT_TRUE(ChangeDirectory(line_.programFolder)) << c.line;
    MessageWaitIndex = 3;
    EXPECT_TRUE(WriteSettingsBack(line_)) << c.line;
    EXPECT_TRUE(std::filesystem::exists(c.folder + "soranagi03.ini")) << c.line;
  }
  std::filesystem::current_path(home);
}
