/*
 * Opens small archives made by the fixture's writer and checks what the archive functions and the
 * Archive methods return for them. Most tests build an image, write it to a TempDir, open it and
 * let an ArchiveHolder release it. Several calls work on the entry selected last: ArchiveGetSize
 * selects one, and ArchiveTell, ArchiveReadCurrent and SeekSector then refer to it. The order of
 * calls within a test therefore matters.
 */
#include <gtest/gtest.h>

#include "archive/archive.h"
#include "archive/packed_archive.h"
#include "archive_fixture.h"
#include "base/services.h"

namespace {
TEST(OpenArchive, RefusesUnknownVersionsAndMissingFiles) {
  TempDir dir;
  std::vector<uint8_t> image = BuildArchive({4, false, true}, {{"a", "A"}});
  // Overwrites the second byte with 7, a version outside the 3 to 6 that these tests build.
  // OpenArchive answers with null here, while Open on an archive object throws.
  image[1] = 7;
  EXPECT_EQ(OpenArchive(WriteImage(dir, image)), nullptr);
  EXPECT_EQ(OpenArchive(dir.Prefix() + "missing.saf"), nullptr);
  EXPECT_EQ(OpenArchive(dir.Path().string()), nullptr);  // a folder is not an archive file
}

TEST(OpenArchive, OpenOfAMissingFileThrows) {
  Archive* archive = Archive4::Create();
  EXPECT_EQ(ThrownMessage([&] { archive->Open("/nonexistent/x.saf"); }),
            "ArchiveOpen: File not found '/nonexistent/x.saf'.");
  // The failed Open leaves the creator's single reference in place, so this release brings the
  // count to 0.
  EXPECT_EQ(archive->Release(), 0);
}

TEST(ArchiveLoad, EmptyEntryCountsAsMissing) {
  TempDir dir;
  ArchiveHolder archive(OpenArchive(WriteImage(dir, BuildArchive({6, false, true}, {{"empty", ""}}))));
  ASSERT_TRUE(archive);
  EXPECT_TRUE(ArchiveExists(archive.get(), "empty"));
  // An entry of zero bytes exists by name, yet loading it raises the same error as an unknown
  // name, so ArchiveExists does not promise that ArchiveLoad succeeds.
  EXPECT_EQ(ThrownMessage([&] { ArchiveLoad(archive.get(), "empty"); }), "File not found 'empty'.");
}

TEST(ArchiveLoad, TextGetsATerminatingNul) {
  for (bool compress : {false, true}) {
    TempDir dir;
    ArchiveHolder archive(OpenArchive(WriteImage(dir, BuildArchive({5, false, compress}, {{"t.txt", "0123456789"}}))));
    ASSERT_TRUE(archive);
    std::vector<char> text = ArchiveLoadText(archive.get(), "t.txt");
    // Ten characters plus the NUL. The size is asserted first because the next line reads up to
    // the terminator and would run past the buffer without it.
    ASSERT_EQ(text.size(), 11u);
    EXPECT_EQ(std::string(text.data()), "0123456789");
  }
}

TEST(ArchiveHelpers, AnswerForPackedArchives) {
  TempDir dir;
  ArchiveHolder archive(OpenArchive(WriteImage(dir, BuildArchive({6, false, true}, {{"bg/a.png", Pattern(5000)}}))));
  ASSERT_TRUE(archive);
  EXPECT_EQ(ArchiveGetBaseDir(archive.get()), std::nullopt);
  int32_t count = 0;
  EXPECT_NE(ArchiveGetDirectory(archive.get(), &count), nullptr);
  // One file gives three records, because the directory holds folder records too.
  EXPECT_EQ(count, 3);
  EXPECT_EQ(ArchiveGetSize(archive.get(), "bg/a.png"), 5000u);
  EXPECT_EQ(archive->GetEntryUnpackedSize(), 5000u);  // stays selected
  // Entry data starts on a 2048-byte sector boundary, the unit that SeekSector counts in.
  EXPECT_EQ(ArchiveTell(archive.get()) % 2048, 0);
  std::string copy;
  // The output receives the name as it was asked for, not the stored spelling "bg/a.png".
  EXPECT_TRUE(ArchiveFindName(archive.get(), "BG/A.PNG", &copy));
  EXPECT_EQ(copy, "BG/A.PNG");
  copy.clear();
  EXPECT_FALSE(ArchiveFindName(archive.get(), "nothing", &copy));
  EXPECT_EQ(copy, "");
  // A failed lookup can still fill the output: the bare name above leaves it empty, but this one
  // with a folder part is copied although the result is false. Callers must go by the return
  // value.
  EXPECT_FALSE(ArchiveFindName(archive.get(), "bg\\nothing", &copy));
  EXPECT_EQ(copy, "bg\\nothing");
  EXPECT_EQ(ArchiveClose(nullptr), 0);
}

TEST(ArchiveHelpers, ReferenceCountsDestroyAtZero) {
  TempDir dir;
  Archive* archive = OpenArchive(WriteImage(dir, BuildArchive({3, false, true}, {{"a", "A"}})));
  ASSERT_NE(archive, nullptr);
  // A new archive starts with one reference: 2 after AddRef, 1 after Release, 0 after
  // ArchiveClose, and the pointer must not be used after that.
  EXPECT_EQ(archive->AddRef(), 2);
  EXPECT_EQ(archive->Release(), 1);
  EXPECT_EQ(ArchiveClose(archive), 0);
}

TEST(ArchiveReadCurrent, StreamsEntriesWithoutOverrunningTheBuffer) {
  std::string content = Pattern(7000, 3);
  for (bool compress : {false, true}) {
    TempDir dir;
    ArchiveHolder archive(OpenArchive(WriteImage(dir, BuildArchive({4, true, compress}, {{"s/v.ogg", content}}))));
    ASSERT_TRUE(archive);
    uint64_t size = ArchiveGetSize(archive.get(), "s/v.ogg");
    ASSERT_EQ(size, content.size());
    // ArchiveGetSize left the entry selected, so this is the file offset where its data starts.
    int64_t start = ArchiveTell(archive.get());
    // Out of order, as a seeking decoder reads.
    for (uint64_t position : {6990u, 0u, 3000u, 6999u}) {
      // The position counts unpacked bytes and is added to the entry's start even when the entry
      // is compressed, so ArchiveReadCurrent has to map it back to a place in the content.
      ArchiveGetHandle(archive.get())->Seek(start + static_cast<int64_t>(position), SEEK_SET);
      // Cuts the request at the end of the entry: position 6990 asks for 10 bytes, 6999 for 1, the
      // others for 100.
      std::vector<uint8_t> buffer(static_cast<size_t>(std::min<uint64_t>(100, size - position)));
      ASSERT_EQ(ArchiveReadCurrent(archive.get(), buffer.data(), buffer.size()), static_cast<int64_t>(buffer.size()));
      EXPECT_EQ(std::string(buffer.begin(), buffer.end()), content.substr(position, buffer.size()));
    }
    ArchiveEndEntry(archive.get());
  }
}

TEST(PackedArchive, RarelyUsedOperations) {
  std::string content = Pattern(5000, 2);
  TempDir dir;
  {
    // Stored bytes as they are in the file.
    ArchiveHolder stored(
        OpenArchive(WriteImage(dir, BuildArchive({6, false, false}, {{"raw.bin", "raw bytes"}}), "stored.saf")));
    ASSERT_TRUE(stored);
    // A length of 0 asks for the whole entry, a length of 3 for its first three bytes.
    EXPECT_EQ(stored->ReadEntryByName("raw.bin", 0), Bytes("raw bytes"));
    EXPECT_EQ(stored->ReadEntryByName("raw.bin", 3), Bytes("raw"));
    EXPECT_EQ(stored->ReadEntryByName("none", 0), std::nullopt);
    // Declared after the holder, so the view is destroyed before the archive is closed.
    auto view = stored->MapEntry("raw.bin");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view->Data()), view->Length()), "raw bytes");
    EXPECT_EQ(stored->MapEntry("none"), nullptr);
  }
  ArchiveHolder archive(
      OpenArchive(WriteImage(dir, BuildArchive({6, false, true}, {{"a.bin", content}, {"raw.bin", "raw bytes"}}))));
  ASSERT_TRUE(archive);

  EXPECT_EQ(archive->GetCurrentEntry(), nullptr);
  EXPECT_EQ(archive->SeekSector(1, 0), 0);  // no entry
  ASSERT_TRUE(archive->SelectEntry("a.bin"));
  EXPECT_NE(archive->GetCurrentEntry(), nullptr);
  int64_t start = ArchiveTell(archive.get()) / 2048;
  // Origin 0 counts from the entry's start and origin 1 from the current sector, so 2 and then 1
  // more gives 3. The result is relative to the entry, while ArchiveTell is relative to the file.
  // Origin 2 yields 0 here.
  EXPECT_EQ(archive->SeekSector(2, 0), 2);
  EXPECT_EQ(archive->SeekSector(1, 1), 3);
  EXPECT_EQ(ArchiveTell(archive.get()) / 2048, start + 3);
  EXPECT_EQ(archive->SeekSector(1, 2), 0);

  // Extraction keeps the position and writes the decoded bytes.
  int64_t before = ArchiveTell(archive.get());
  EXPECT_EQ(archive->ExtractFile("a.bin", dir.Prefix() + "a.out"), 0);
  EXPECT_EQ(ArchiveTell(archive.get()), before);
  EXPECT_EQ(LoadWholeFile(dir.Prefix() + "a.out"), Bytes(content));
  EXPECT_EQ(archive->ExtractFile("raw.bin", dir.Prefix() + "raw.out"), 0);
  EXPECT_EQ(LoadWholeFile(dir.Prefix() + "raw.out"), Bytes("raw bytes"));
  // The result is 0 for success, 1 for an unknown entry, in which case no output file is created,
  // and 2 when the output cannot be created.
  EXPECT_EQ(archive->ExtractFile("none", dir.Prefix() + "none.out"), 1);
  EXPECT_FALSE(FileExists(dir.Prefix() + "none.out"));
  EXPECT_EQ(archive->ExtractFile("a.bin", dir.Prefix() + "no/such/folder/a.out"), 2);
}
}  // namespace
