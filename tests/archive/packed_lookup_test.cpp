/*
 * Checks which names find an entry in archives of versions 3 to 6. A table of cases names the
 * versions it holds for, and one parameterized test runs it for each mix of version, scrambling
 * and compression, building a fresh archive per case. The remaining tests cover folder records and
 * stored data that looks compressed.
 */
#include <gtest/gtest.h>

#include "archive/archive.h"
#include "archive_fixture.h"

namespace {
struct LookupCase {
  const char* what;
  // The versions the case holds for; the test skips it for the others.
  std::vector<int> versions;
  std::vector<FixtureFile> files;
  std::string query;
  std::string expected;  // the entry's bytes, or empty when the lookup must fail
};

std::vector<LookupCase> Cases() {
  // Both kana share the lead byte 0x83 and differ in the trail byte alone, so folding case byte by
  // byte would make the two names equal.
  const std::string kana = Sjis(u8"ア.txt");   // trail byte 0x41, an ASCII 'A'
  const std::string other = Sjis(u8"ヂ.txt");  // trail byte 0x61, an ASCII 'a'
  const std::string table = Sjis(u8"表.txt");  // trail byte 0x5C, a backslash
  // Longer than the 20 characters used for version 5, so its case runs for version 6 alone.
  const std::string longName(40, 'n');
  // Version 3 treats the whole path as one flat name, while the later ones walk it folder by
  // folder. Versions 3 and 4 compare at most 12 characters: "abcdefgh.png" has exactly 12, so
  // "abcdefgh.pngXYZ" still finds it, whereas version 6 compares whole names. The order of files
  // matters too: with a plain file DATA ahead of the folder DATA, the walk stops at the file and
  // "DATA/x" is not found.
  return {
      {"exact name", {3, 4, 5, 6}, {{"a.ogg", "A"}}, "a.ogg", "A"},
      {"case ignored", {3, 4, 5, 6}, {{"a.ogg", "A"}}, "A.OGG", "A"},
      {"missing name", {3, 4, 5, 6}, {{"a.ogg", "A"}}, "b.ogg", ""},
      {"flat name with a slash, padded to 12", {3}, {{"bgm/a.ogg", "A"}}, "BGM/a.ogg", "A"},
      {"flat: a 12-character name matches a longer query", {3}, {{"abcdefgh.png", "A"}}, "abcdefgh.pngXYZ", "A"},
      {"flat: slash and backslash differ", {3}, {{"bgm/a.ogg", "A"}}, "bgm\\a.ogg", ""},
      {"nested folders", {4, 5, 6}, {{"BG/SUB/x.png", "X"}}, "BG/SUB/x.png", "X"},
      {"backslashes and case", {4, 5, 6}, {{"BG/SUB/x.png", "X"}}, "bg\\sub\\X.PNG", "X"},
      {"leading separator is an empty component", {4, 5, 6}, {{"x.png", "X"}}, "/x.png", ""},
      {"doubled separator is an empty component", {4, 5, 6}, {{"bg/x.png", "X"}}, "bg//x.png", ""},
      {"drive ignored", {4, 5, 6}, {{"bg/x.png", "X"}}, "C:bg/x.png", "X"},
      {"file in the wrong folder", {4, 5, 6}, {{"bg/x.png", "X"}, {"fg/y.png", "Y"}}, "fg/x.png", ""},
      {"folder walk reaches a folder after other files",
       {4, 5, 6},
       {{"a", "1"}, {"b", "2"}, {"data/x", "X"}},
       "DATA/x",
       "X"},
      {"folder walk takes a plain file of the folder's name first",
       {4, 5, 6},
       {{"DATA", "F"}, {"DATA/x", "X"}},
       "DATA/x",
       ""},
      {"a plain file of a folder's name is still found", {4, 5, 6}, {{"DATA", "F"}, {"DATA/x", "X"}}, "DATA", "F"},
      {"component prefix: 12 characters of a longer folder name",
       {4},
       {{"abcdefghijkl/x", "X"}},
       "abcdefghijklmn/x",
       "X"},
      {"20-character names", {5, 6}, {{"abcdefghijklmnopqrst", "L"}}, "ABCDEFGHIJKLMNOPQRST", "L"},
      {"40-character names", {6}, {{longName, "L"}}, longName, "L"},
      {"whole names: no prefix match", {6}, {{"abcdefghijkl", "X"}}, "abcdefghijklmn", ""},
      {"kana trail bytes are not folded", {3, 6}, {{kana, "K"}}, other, ""},
      {"kana found as they are", {3, 6}, {{kana, "K"}}, kana, "K"},
      {"a trail byte 0x5C is not a separator", {6}, {{"d/" + table, "T"}}, "D\\" + table, "T"},
  };
}

// The parameters are version, scramble and compress, in the order the writer options take them.
class PackedLookupTest : public ::testing::TestWithParam<std::tuple<int, bool, bool>> {};

TEST_P(PackedLookupTest, FindsEntriesAsTheVersionMatchesNames) {
  auto [version, scramble, compress] = GetParam();
  for (const LookupCase& c : Cases()) {
    if (std::find(c.versions.begin(), c.versions.end(), version) == c.versions.end()) continue;
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string& query = c.query;
    ArchiveHolder archive(OpenArchive(WriteImage(dir, BuildArchive({version, scramble, compress}, c.files))));
    ASSERT_TRUE(archive);
    // An empty string marks a lookup that must fail, so an entry without bytes cannot be expressed
    // in this table. Existence, size and load are all checked, as they must agree.
    if (c.expected.empty()) {
      EXPECT_FALSE(ArchiveExists(archive.get(), query));
      EXPECT_EQ(ArchiveGetSize(archive.get(), query), 0u);
      EXPECT_EQ(ThrownMessage([&] { ArchiveLoad(archive.get(), query); }), "File not found '" + query + "'.");
    } else {
      EXPECT_EQ(ArchiveLoad(archive.get(), query), Bytes(c.expected));
    }
  }
}

// Four versions times two times two gives 16 runs of the table.
INSTANTIATE_TEST_SUITE_P(AllVersions, PackedLookupTest,
                         ::testing::Combine(::testing::Values(3, 4, 5, 6), ::testing::Bool(), ::testing::Bool()));

TEST(PackedLookup, FileNamesNeverMatchFolderRecords) {
  for (int version : {4, 5}) {
    TempDir dir;
    ArchiveHolder archive(OpenArchive(WriteImage(dir, BuildArchive({version, false, true}, {{"bg/x.png", "X"}}))));
    ASSERT_TRUE(archive);
    // The folder has a record of its own, but a lookup for a file must pass over it.
    EXPECT_FALSE(ArchiveExists(archive.get(), "bg")) << version;
  }
}

TEST(PackedLookup, Version6FindsFoldersByTheSameComparison) {
  TempDir dir;
  ArchiveHolder archive(OpenArchive(WriteImage(dir, BuildArchive({6, true, true}, {{"bg/x.png", "X"}}))));
  ASSERT_TRUE(archive);
  // FindEntry returns the record index, and in version 6 it does return a folder's. Code that
  // wants data must therefore check further, as ArchiveExists does.
  EXPECT_EQ(archive->FindEntry("BG"), 1);
  // A folder's fields are no data, so it is not an entry.
  EXPECT_FALSE(ArchiveExists(archive.get(), "BG"));
  EXPECT_EQ(ThrownMessage([&] { ArchiveLoad(archive.get(), "BG"); }), "File not found 'BG'.");
  // The folder record's name offset carries bit 31 and still names it.
  int32_t count = 0;
  // The archive was written scrambled, yet the records read here are plain, so the directory in
  // memory is already decoded. The cast fits version 6 only.
  auto records = static_cast<const ArchiveEntry6*>(ArchiveGetDirectory(archive.get(), &count));
  ASSERT_EQ(count, 3);
  EXPECT_NE(records[1].nameOffset & kArchive6FolderBit, 0u);
}

TEST(PackedLookup, StoredEntryThatLooksLikeZlibIsReadRaw) {
  // Starts with 0x78 0x9C, a common zlib header. Stored without compression, the bytes must come
  // back unchanged, so the reader cannot decide from the data whether to inflate.
  std::vector<uint8_t> zlibLooking = {0x78, 0x9C, 0x4B, 0x04, 0x00, 0x00, 0x62, 0x00, 0x62};
  std::string bytes(zlibLooking.begin(), zlibLooking.end());
  for (int version : {3, 4, 5, 6}) {
    TempDir dir;
    ArchiveHolder archive(OpenArchive(WriteImage(dir, BuildArchive({version, false, false}, {{"z.bin", bytes}}))));
    ASSERT_TRUE(archive);
    EXPECT_EQ(ArchiveLoad(archive.get(), "z.bin"), zlibLooking) << version;
  }
}
}  // namespace
