// The archive tool end to end: pack a folder, list it and print every entry back.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>

#include "archive_fixture.h"
#include "base/services.h"

namespace {
// Empty when the variable is unset, which makes each test skip itself instead of failing.
std::string Tool() {
  const char* binary = std::getenv("SN_BINARY_DIR");
  return binary ? std::string(binary) + "/tools/saftool/saftool" : "";
}

// std::system returns a wait status, and the exit code can be taken from it only after a normal
// exit. The -1 for anything else matches none of the codes the tests expect.
int RunTool(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The marker keeps an absent file apart from an empty one, which matters for "empty.bin".
std::string ReadText(const std::string& path) {
  auto bytes = LoadWholeFile(path);
  return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
}

TEST(Saftool, PacksListsAndPrintsEveryEntryBack) {
  if (Tool().empty() || !FileExists(Tool())) GTEST_SKIP() << "saftool not built (run through ctest)";
  // The sizes cover no data, exactly one 2048-byte sector, and nine full sectors with 1568 bytes
  // over; the last file sits two folders deep.
  const std::vector<FixtureFile> nested = {
      {"empty.bin", ""}, {"sector.bin", Pattern(2048)}, {"many.bin", Pattern(20000, 5)}, {"sub/deep/x.txt", "text\n"}};
  for (int version : {3, 4, 5, 6}) {
    for (const char* flags : {"", "--scramble", "--store"}) {
      SCOPED_TRACE(std::to_string(version) + " " + flags);
      TempDir dir;
      std::vector<FixtureFile> files = nested;
      if (version == 3) files.back().name = "x.txt";  // a flat archive
      for (const FixtureFile& f : files) dir.Write("in/" + f.name, f.bytes);
      std::string archive = dir.Prefix() + "out.saf";
      ASSERT_EQ(RunTool(Tool() + " pack --version " + std::to_string(version) + " " + flags + " " + archive + " " +
                        dir.Prefix() + "in"),
                0);
      ASSERT_EQ(RunTool(Tool() + " list " + archive + " > " + dir.Prefix() + "list.txt"), 0);
      std::istringstream list(ReadText(dir.Prefix() + "list.txt"));
      std::vector<std::string> listed;
      // The name is the part of the line before the first tab.
      for (std::string line; std::getline(list, line);) listed.push_back(line.substr(0, line.find('\t')));
      // Together with the search for each name below, the equal count rules out extra or repeated
      // lines.
      EXPECT_EQ(listed.size(), files.size());
      for (const FixtureFile& f : files) {
        EXPECT_NE(std::find(listed.begin(), listed.end(), f.name), listed.end()) << f.name;
        std::string out = dir.Prefix() + "cat.out";
        ASSERT_EQ(RunTool(Tool() + " cat " + archive + " " + f.name + " > " + out), 0) << f.name;
        EXPECT_EQ(ReadText(out), f.bytes) << f.name;
      }
    }
  }
}

TEST(Saftool, ExitCodesForMissingEntriesAndArchives) {
  if (Tool().empty() || !FileExists(Tool())) GTEST_SKIP() << "saftool not built (run through ctest)";
  TempDir dir;
  dir.Write("in/a.txt", "a");
  // This name has 17 characters, too long for the version 4 pack below, which allows 12.
  dir.Write("long/abcdefghijklm.txt", "a");
  std::string archive = dir.Prefix() + "a.saf";
  ASSERT_EQ(RunTool(Tool() + " pack " + archive + " " + dir.Prefix() + "in"), 0);
  std::string err = dir.Prefix() + "err.txt";
  // The tool answers 1 when an entry is missing or packing fails, and 2 when the archive cannot be
  // opened. Each command overwrites err.txt, so a check sees only the latest message.
  EXPECT_EQ(RunTool(Tool() + " cat " + archive + " missing.txt 2> " + err), 1);
  EXPECT_NE(ReadText(err).find("File not found 'missing.txt'."), std::string::npos);
  EXPECT_EQ(RunTool(Tool() + " cat " + dir.Prefix() + "none.saf a.txt 2> " + err), 2);
  EXPECT_EQ(RunTool(Tool() + " pack --version 4 " + archive + " " + dir.Prefix() + "long 2> " + err), 1);
  EXPECT_NE(ReadText(err).find("longer than 12"), std::string::npos);
}

TEST(Saftool, CatRefusesAnEntryLongerThanItsStatedSize) {
  if (Tool().empty() || !FileExists(Tool())) GTEST_SKIP() << "saftool not built (run through ctest)";
  TempDir dir;
  // The record states 1 byte where the data inflates to 3600.
  const std::string archive = WriteImage(dir, ArchiveStatingUnpackedSize("a.txt", Pattern(3600), 1));
  const std::string out = dir.Prefix() + "cat.out", err = dir.Prefix() + "err.txt";
  EXPECT_EQ(RunTool(Tool() + " cat " + archive + " a.txt > " + out + " 2> " + err), 1);
  // The shell creates the file in any case, so an empty text means that cat printed nothing before
  // it failed.
  EXPECT_EQ(ReadText(out), "");
  EXPECT_NE(ReadText(err).find("inflate error 'data goes past its size'"), std::string::npos) << ReadText(err);
}

TEST(Saftool, ListEscapesControlCharactersInNames) {
  if (Tool().empty() || !FileExists(Tool())) GTEST_SKIP() << "saftool not built (run through ctest)";
  TempDir dir;
  // A newline that would forge a line, an escape sequence, tabs that would forge fields, DEL.
  const std::string archive = WriteImage(
      dir, BuildArchive({}, {{"a\nfake\t1\t1", "x"}, {"\x1B[2Jb", "yy"}, {"c\x7F", "zzz"}, {"plain.txt", "wwww"}}));
  const std::string out = dir.Prefix() + "list.txt";
  ASSERT_EQ(RunTool(Tool() + " list " + archive + " > " + out), 0);
  std::istringstream list(ReadText(out));
  std::vector<std::string> lines;
  for (std::string line; std::getline(list, line);) lines.push_back(line.substr(0, line.find('\t')));
  // Sorted so that the test does not depend on the order of the listing; a backslash sorts before
  // the lower-case letters.
  std::sort(lines.begin(), lines.end());
  // Tabs inside a name are escaped as well, so cutting at the first real tab keeps the whole name,
  // and four entries give exactly four lines.
  EXPECT_EQ(lines, (std::vector<std::string>{"\\x1B[2Jb", "a\\x0Afake\\x091\\x091", "c\\x7F", "plain.txt"}));
}
}  // namespace
