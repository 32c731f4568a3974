/*
 * Checks how the archive writer treats names that differ only in case: folders are merged, while a
 * second file with the same path is refused. The first test reads its archives back through the
 * reader; the second stops at AddFile.
 */
#include <gtest/gtest.h>

#include "archive/archive.h"
#include "archive_fixture.h"

// The reader matches names ignoring case: the writer must not store two names it cannot tell apart.
TEST(ArchiveWriter, FoldersDifferingInCaseAreOneFolder) {
  // Version 3 is left out because its archives are flat and have no folders.
  for (int version : {4, 5, 6}) {
    TempDir dir;
    auto image = BuildArchive({version, false, true}, {{"BG/a.png", "A"}, {"bg/b.png", "B"}});
    ArchiveHolder archive(OpenArchive(WriteImage(dir, image)));
    ASSERT_TRUE(archive) << version;
    for (const auto& entry : {std::pair{"BG/a.png", "A"}, std::pair{"bg/b.png", "B"}}) {
      const char* name = entry.first;
      std::string message = ThrownMessage([&] { EXPECT_EQ(ArchiveLoad(archive.get(), name), Bytes(entry.second)); });
      EXPECT_EQ(message, "") << version << " " << name;
    }
  }
}

TEST(ArchiveWriter, RefusesNamesTheReaderCannotTellApart) {
  struct Case {
    std::vector<int> versions;
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {{3, 4, 5, 6}, "a.png", "A.PNG"},
      {{4, 5, 6}, "bg/a.png", "BG/A.png"},
  };
  for (const Case& c : cases) {
    for (int version : c.versions) {
      ArchiveWriter writer({version, false, true});
      std::string error;
      ASSERT_TRUE(writer.AddFile(c.first, Bytes("1"), &error)) << error;
      // The clash must show at AddFile itself, with an error text, and not wait for Build.
      EXPECT_FALSE(writer.AddFile(c.second, Bytes("2"), &error)) << version << " " << c.second;
      EXPECT_FALSE(error.empty());
    }
  }
}
