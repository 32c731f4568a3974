/*
 * Tests an archive that is really a plain folder, read through the same calls as a packed one. The
 * fixture writes a small tree, opens its inner folder as the archive and closes it after each
 * test. Selecting an entry opens its file, reads move through it, and selecting another or ending
 * the entry lets it go. The tests also cover which names are refused and what mapping and
 * extraction answer.
 */
#include <gtest/gtest.h>

#include "archive/archive.h"
#include "archive_fixture.h"
#include "base/services.h"

namespace {
class ArchiveDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("script/data/bg/a.png", "PNGDATA");
    dir_.Write("script/data/b.txt", "bee");
    // Lies two levels above the opened folder, so "../../outside.txt" names a file that really
    // exists and its refusal is not just a failed lookup.
    dir_.Write("outside.txt", "secret");
    folder_ = dir_.Prefix() + "script/data";
    archive_ = ArchiveOpenDirectory(folder_);
  }
  // Runs before dir_ is destroyed, so the archive is closed before its folder goes away.
  void TearDown() override { ArchiveClose(archive_); }

  TempDir dir_;
  std::string folder_;
  Archive* archive_ = nullptr;
};

TEST_F(ArchiveDirTest, SelectsFilesUnderTheFolder) {
  ASSERT_TRUE(archive_->SelectEntry("bg/a.png"));
  EXPECT_EQ(archive_->GetEntrySize(), 7u);
  // A plain file has no unpacked size, so 0 is reported here and the length comes from
  // GetEntrySize.
  EXPECT_EQ(archive_->GetEntryUnpackedSize(), 0u);
  EXPECT_EQ(ArchiveLoad(archive_, "BG\\A.PNG"), Bytes("PNGDATA"));
  EXPECT_EQ(ArchiveGetBaseDir(archive_), folder_);
  // Starts at -1 so that the 0 below proves the call wrote the count even though it returns no
  // directory.
  int32_t count = -1;
  EXPECT_EQ(ArchiveGetDirectory(archive_, &count), nullptr);
  EXPECT_EQ(count, 0);
}

TEST_F(ArchiveDirTest, OneEntryFileAtATime) {
  archive_->EndEntry();  // nothing open: harmless
  EXPECT_EQ(ArchiveTell(archive_), 0);
  ASSERT_TRUE(archive_->SelectEntry("bg/a.png"));
  char buffer[3];
  EXPECT_EQ(archive_->Read(buffer, 3), 3);
  EXPECT_EQ(ArchiveTell(archive_), 3);
  // Switches entries with "bg/a.png" only partly read. The position must start again at 0 and not
  // carry over the 3.
  ASSERT_TRUE(archive_->SelectEntry("b.txt"));
  EXPECT_EQ(archive_->GetEntrySize(), 3u);
  EXPECT_EQ(ArchiveTell(archive_), 0);
  EXPECT_EQ(archive_->ReadEntry(0, 0), Bytes("bee"));
  archive_->EndEntry();
  EXPECT_FALSE(ArchiveGetHandle(archive_)->IsValid());
  EXPECT_EQ(archive_->GetEntrySize(), 0u);
}

TEST_F(ArchiveDirTest, RefusesNamesThatLeaveTheFolderAndNonFiles) {
  // Covers climbing out directly and through a subfolder, absolute paths with either slash, a
  // drive prefix, folders, an empty name and a file that does not exist.
  const char* refused[] = {
      "../../outside.txt", "bg/../../../outside.txt", "/etc/passwd", "\\etc\\passwd", "C:outside.txt", "bg", "bg/", "",
      "missing.txt"};
  for (const char* name : refused) {
    EXPECT_FALSE(archive_->SelectEntry(name)) << name;
    // A refused name gives the same error as a missing file, with the name as the caller wrote it.
    EXPECT_EQ(ThrownMessage([&] { ArchiveLoad(archive_, name); }), std::string("File not found '") + name + "'.");
    EXPECT_EQ(archive_->MapEntry(name), nullptr) << name;
  }
}

TEST_F(ArchiveDirTest, LongPathsWork) {
  std::string name;
  // Each folder adds 26 characters, so eight of them and the file name make 216 even before the
  // base folder.
  for (int i = 0; i < 8; ++i) name += "folder_with_a_long_name_" + std::to_string(i) + "/";
  name += "file.txt";
  ASSERT_GT(folder_.size() + name.size(), 200u);
  dir_.Write("script/data/" + name, "deep");
  EXPECT_EQ(ArchiveLoad(archive_, name), Bytes("deep"));
  EXPECT_EQ(archive_->ExtractFile(name, dir_.Prefix() + "deep.out"), 0);
  EXPECT_EQ(LoadWholeFile(dir_.Prefix() + "deep.out"), Bytes("deep"));
}

TEST_F(ArchiveDirTest, MapsAndExtractsFiles) {
  auto view = archive_->MapEntry("B.TXT");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(view->Data()), view->Length()), "bee");
  EXPECT_EQ(archive_->ExtractFile("bg/a.png", dir_.Prefix() + "a.out"), 0);
  EXPECT_EQ(LoadWholeFile(dir_.Prefix() + "a.out"), Bytes("PNGDATA"));
  EXPECT_EQ(archive_->ExtractFile("missing.png", dir_.Prefix() + "m.out"), 1);
  EXPECT_FALSE(FileExists(dir_.Prefix() + "m.out"));
  // The entry exists but the output's folder does not, which gives 2, apart from the 1 for a
  // missing entry.
  EXPECT_EQ(archive_->ExtractFile("b.txt", dir_.Prefix() + "no/folder/b.out"), 2);
}

TEST(ArchiveDir, WithoutAFolderFindsNothing) {
  // Opening without a folder still yields an archive object, which has to be closed like any
  // other.
  Archive* archive = ArchiveOpenDirectory(std::nullopt);
  EXPECT_FALSE(archive->SelectEntry("a"));
  EXPECT_EQ(ArchiveGetBaseDir(archive), std::nullopt);
  EXPECT_EQ(ArchiveClose(archive), 0);
}
}  // namespace
