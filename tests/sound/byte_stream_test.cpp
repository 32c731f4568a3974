#include "sound/byte_stream.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "archive/archive.h"
#include "archive/archive_fixture.h"
#include "archive/archive_writer.h"
#include "ogg_fixture.h"
#include "sound/ogg_source.h"
#include "support/test_support.h"

namespace {
std::vector<uint8_t> Counting(size_t n) {
  std::vector<uint8_t> bytes(n);
  // Starts 3, 10, 17 and repeats only after 256 bytes, so a read from a slightly wrong offset
  // shows up.
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  return bytes;
}

std::string WriteArchive(const TempDir& dir, bool compress,
                         const std::vector<std::pair<std::string, std::string>>& files) {
  ArchiveWriterOptions options;
  options.compress = compress;
  ArchiveWriter writer(options);
  std::string error;
  for (const auto& [name, bytes] : files)
    EXPECT_TRUE(writer.AddFile(name, std::vector<uint8_t>(bytes.begin(), bytes.end()), &error)) << error;
  // The name depends on the mode, so a packed and a stored archive fit in the same folder.
  std::string path = dir.Prefix() + (compress ? "packed.saf" : "stored.saf");
  EXPECT_TRUE(writer.WriteFile(path, &error)) << error;
  return path;
}

// Expects an open stream whose entry has at least 40 bytes.
void ExpectEntrySemantics(ByteStream* stream, const std::vector<uint8_t>& bytes) {
  ASSERT_EQ(stream->GetSize(), bytes.size());
  std::vector<uint8_t> buffer(100);
  EXPECT_EQ(stream->Seek(-40, 2), static_cast<int64_t>(bytes.size() - 40));
  // Asks for 100 bytes with 40 left: the read is cut at the end of the entry, and the next one
  // gives 0.
  EXPECT_EQ(stream->Read(buffer.data(), 100), 40u);
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 40, bytes.end() - 40));
  EXPECT_EQ(stream->Read(buffer.data(), 100), 0u);
  // From the end counts from one past the last byte, and no seek leaves the entry.
  EXPECT_EQ(stream->Seek(0, 2), static_cast<int64_t>(bytes.size()));
  EXPECT_EQ(stream->Tell(), static_cast<int64_t>(bytes.size()));
  // A refused seek answers -1 and must not move the position, which the Tell below confirms.
  EXPECT_EQ(stream->Seek(1, 2), -1);
  EXPECT_EQ(stream->Seek(-1, 0), -1);
  // 0, 1 and 2 count from the start, the position and the end; 3 is no valid origin.
  EXPECT_EQ(stream->Seek(0, 3), -1);
  EXPECT_EQ(stream->Tell(), static_cast<int64_t>(bytes.size()));
  EXPECT_EQ(stream->Seek(10, 0), 10);
  // Counts from the current position: 10 + 5 = 15.
  EXPECT_EQ(stream->Seek(5, 1), 15);
  EXPECT_EQ(stream->Read(buffer.data(), 3), 3u);
  EXPECT_EQ(buffer[0], bytes[15]);
  EXPECT_EQ(buffer[2], bytes[17]);
}
}  // namespace

TEST(ByteStreams, FileAndMemoryStreamsKeepInsideTheirBytes) {
  TempDir dir;
  std::vector<uint8_t> bytes = Counting(1000);
  std::string path = dir.Write("data.bin", std::string(bytes.begin(), bytes.end()));
  ByteStream* file = CreateFileStream();
  // A failed open must leave the stream usable, since the same object opens the real file next.
  EXPECT_EQ(file->Open((dir.Prefix() + "missing.bin").c_str()), 0);
  ASSERT_EQ(file->Open(path.c_str()), 1);
  ExpectEntrySemantics(file, bytes);
  file->Close();
  EXPECT_EQ(file->GetSize(), 0u);
  EXPECT_EQ(file->Release(), 0);
  ByteStream* memory = CreateMemoryStream(bytes);
  ExpectEntrySemantics(memory, bytes);
  memory->Release();
}

TEST(ByteStreams, ArchiveEntriesStoredCompressedOrInAFolder) {
  TempDir dir;
  std::vector<uint8_t> a = Counting(5000), b = Counting(3000);
  // Reversed, so that the two entries differ in content as well as length and a read from the
  // wrong one is noticed.
  std::reverse(b.begin(), b.end());
  std::vector<std::pair<std::string, std::string>> files = {{"se/a.ogg", std::string(a.begin(), a.end())},
                                                            {"se/b.ogg", std::string(b.begin(), b.end())}};
  std::vector<Archive*> archives = {OpenArchive(WriteArchive(dir, true, files)),
                                    OpenArchive(WriteArchive(dir, false, files))};
  for (const auto& [name, bytes] : files) dir.Write("folder/" + name, bytes);
  // A plain folder is opened through the same interface and must give the same results as the two
  // archive files.
  archives.push_back(ArchiveOpenDirectory(dir.Prefix() + "folder"));
  for (Archive* archive : archives) {
    ASSERT_TRUE(archive);
    ByteStream* first = CreateArchiveEntryStream(archive);
    ByteStream* second = CreateArchiveEntryStream(archive);
    EXPECT_EQ(first->Open("se/missing.ogg"), 0);
    ASSERT_EQ(first->Open("se/a.ogg"), 1);
    ASSERT_EQ(second->Open("se/b.ogg"), 1);  // the archive's current entry is now b
    // Opening b must not disturb the stream on a, so each stream has to find its own entry again.
    ExpectEntrySemantics(first, a);
    ExpectEntrySemantics(second, b);
    first->Release();
    second->Release();
    ArchiveClose(archive);
  }
}

TEST(ByteStreams, TwoChannelsStreamFromOnePackedArchive) {
  std::string one = EncodeOgg(TonePcm(2, 44100, 40000, 1), 2, 44100, 1);
  std::string two = EncodeOgg(TonePcm(2, 44100, 30000, 2), 2, 44100, 2);
  // Vorbis is lossy, so the expected samples come from decoding the encoded files and not from the
  // original tones.
  std::vector<int16_t> expected = DecodeOgg(one), other = DecodeOgg(two);
  // Adds the shorter sound (60000 samples) to the longer one (80000), held to the 16-bit range.
  // The second sound must not be the longer one, or the index would run past expected.
  for (size_t i = 0; i < other.size(); ++i)
    expected[i] = static_cast<int16_t>(std::clamp(expected[i] + other[i], -32768, 32767));
  TempDir dir;
  for (bool compress : {true, false}) {
    Archive* archive = OpenArchive(WriteArchive(dir, compress, {{"bgm/one.ogg", one}, {"se/two.ogg", two}}));
    ASSERT_TRUE(archive);
    {
      // The inner scope ends the sound, and with it the playing streams, before the archive is
      // closed.
      OfflineSound sound;
      ASSERT_NE(PlayOggLocked(archive, "bgm/one.ogg", 0, 0, kNormalSpeed, 0, 0), -1);
      ASSERT_NE(PlayOggLocked(archive, "se/two.ogg", 1, 0, kNormalSpeed, 0, 0), -1);
      EXPECT_EQ(PlayOggLocked(archive, "se/none.ogg", 2, 0, kNormalSpeed, 0, 0), -1);
      // Runs for more than the 40000 frames of the longer sound; only the part covered by expected
      // is compared.
      std::vector<int16_t> out = sound.Run(50000);
      EXPECT_EQ(std::vector<int16_t>(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected)
          << compress;
    }
    ArchiveClose(archive);
  }
}

// An entry that is there but cannot be inflated gives no stream (the sound stays silent, as a
// missing one does) and a debug line naming it with the archive's error.
TEST(ByteStreams, AnEntryThatDoesNotInflateSaysSo) {
  TempDir dir;
  ArchiveHolder archive(OpenArchive(WriteImage(dir, ArchiveStatingUnpackedSize("se/x.ogg", Pattern(3600), 1))));
  ASSERT_TRUE(archive);
  ByteStream* stream = CreateArchiveEntryStream(archive.get());
  DebugCapture debug;
  EXPECT_EQ(stream->Open("se/x.ogg"), 0);
  EXPECT_EQ(debug.All(), "'se/x.ogg': Archive6::ReadDecode: inflate error 'data goes past its size'.\n");
  EXPECT_EQ(stream->Open("se/none.ogg"), 0);
  EXPECT_EQ(debug.Lines().size(), 1u);  // a missing entry says nothing
  stream->Release();
}
