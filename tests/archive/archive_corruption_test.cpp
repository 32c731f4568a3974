// Damaged archives: every case gets a clean answer (no archive, a missing entry or the inflate
// error) and never a read outside the file or the buffers.
#include <gtest/gtest.h>

#include <functional>

#include "archive/archive.h"
#include "archive/archive_listing.h"
#include "archive_fixture.h"
#include "base/services.h"

namespace {
// How far "a.bin" gets in a case: OpenArchive gives null, the archive opens but the entry is
// reported as not found, the entry is found but its data fails to decode, or the content comes
// back whole.
enum class Outcome { kNoArchive, kMissing, kInflateError, kLoads };

struct CorruptionCase {
  const char* what;
  // The test skips a case for a version not listed here, for instance one that damages the name
  // pool, which is edited in version 6 images alone.
  std::vector<int> versions;
  // Changes the unscrambled image; a is the record of "a.bin".
  std::function<void(std::vector<uint8_t>& image, int version, int a)> damage;
  Outcome outcome;
};

// The length matters to the table below: the stated sizes 10001 and 9999 are one byte off it on
// either side.
const std::string kContent = Pattern(10000);

std::vector<CorruptionCase> Cases() {
  // Gives a damage function that overwrites one 32-bit field in the record of "a.bin". It captures
  // by value because it runs after Cases() has returned.
  auto field = [](int f, uint32_t value) {
    return [f, value](std::vector<uint8_t>& image, int version, int a) {
      SetU32(RecordField(image, version, a, f), value);
    };
  };
  // The same for record 0, which is the root folder from version 4 on. Version 3 has no root and
  // keeps "a.bin" there, so the cases using this leave it out.
  auto rootField = [](int f, uint32_t value) {
    return
        [f, value](std::vector<uint8_t>& image, int version, int) { SetU32(RecordField(image, version, 0, f), value); };
  };
  // Finds the stored bytes through the record's start sector, so it holds only while that field is
  // undamaged.
  auto dataOf = [](std::vector<uint8_t>& image, int version, int a) {
    return image.data() + GetU32(RecordField(image, version, a, 0)) * kArchiveSectorSize;
  };
  return {
      {"intact", {3, 4, 5, 6}, [](auto&, int, int) {}, Outcome::kLoads},
      {"header cut to two bytes", {3, 4, 5, 6}, [](auto& image, int, int) { image.resize(2); }, Outcome::kNoArchive},
      {"version-6 header cut to six bytes", {6}, [](auto& image, int, int) { image.resize(6); }, Outcome::kNoArchive},
      {"directory cut short",
       {3, 4, 5, 6},
       [](auto& image, int version, int) { image.resize(HeaderSize(version) + RecordSize(version) + 5); },
       Outcome::kNoArchive},
      {"entry count past the file",
       {3, 4, 5, 6},
       [](auto& image, int, int) { image[2] = image[3] = 0xFF; },
       Outcome::kNoArchive},
      {"name pool past the file",
       {6},
       [](auto& image, int, int) { SetU32(image.data() + 4, 0x7FFFFFFF); },
       Outcome::kNoArchive},
      {"name pool without its last NUL",
       {6},
       [](auto& image, int, int) {
         // The directory has three records (root, "a.bin", "b.bin") and the pool follows it, so
         // this index is the pool's last byte.
         uint32_t pool = GetU32(image.data() + 4);
         image[kArchive6HeaderSize + 3 * sizeof(ArchiveEntry6) + pool - 1] = 'x';
       },
       Outcome::kNoArchive},
      {"name offset outside the pool",
       {6},
       [](auto& image, int, int a) { SetU32(image.data() + kArchive6HeaderSize + a * 16, 0x7FFFFF00); },
       Outcome::kMissing},
      {"root's first child out of range", {4, 5, 6}, rootField(0, 60000), Outcome::kMissing},
      {"root's child count out of range", {4, 5, 6}, rootField(2, 0xFFFFFFF0), Outcome::kMissing},
      {"start sector past the file", {3, 4, 5, 6}, field(0, 0x00FFFFFF), Outcome::kMissing},
      {"start sector that overflows 32-bit offsets", {3, 4, 5, 6}, field(0, 0xFFFFFFFF), Outcome::kMissing},
      {"stored size past the file", {3, 4, 5, 6}, field(1, 0x7FFFFFFF), Outcome::kMissing},
      {"entry data cut off the file",
       {3, 4, 5, 6},
       [](auto& image, int version, int a) { image.resize(GetU32(RecordField(image, version, a, 0)) * 2048 + 10); },
       Outcome::kMissing},
      {"unpacked size beyond zlib's expansion",
       {3, 4, 5, 6},
       [](auto& image, int version, int a) {
         // Deflate expands at most about 1032 to 1. A stored size of 100 would be given 103201
         // here, one byte more than it could yield, and the entry counts as missing without being
         // inflated.
         uint32_t stored = GetU32(RecordField(image, version, a, 1));
         SetU32(RecordField(image, version, a, 2), stored * 1032 + 1);
       },
       Outcome::kMissing},
      {"unpacked size far too large", {3, 4, 5, 6}, field(2, 0xFFFFFFFF), Outcome::kMissing},
      {"unpacked size beyond the cap",
       {3, 4, 5, 6},
       [](auto& image, int version, int a) {
         // The stored size grows too, so that only the cap can refuse the entry: 300000 * 1032 is
         // 309600000, above the 269484032 bytes stated. The image is lengthened to keep that
         // stored range inside the file.
         SetU32(RecordField(image, version, a, 1), 300000);
         SetU32(RecordField(image, version, a, 2), (257u << 20));
         image.resize(image.size() + 300000);
       },
       Outcome::kMissing},
      {"bad zlib header",
       {3, 4, 5, 6},
       [dataOf](auto& image, int version, int a) { dataOf(image, version, a)[0] = 0x12; },
       Outcome::kInflateError},
      {"bad zlib data",
       {3, 4, 5, 6},
       [dataOf](auto& image, int version, int a) { std::memset(dataOf(image, version, a) + 2, 0xFF, 40); },
       Outcome::kInflateError},
      {"zlib stream cut short",
       {3, 4, 5, 6},
       [](auto& image, int version, int a) {
         // The data itself stays whole; the record merely claims half of it, so the inflater runs
         // out of input before the stream ends.
         uint8_t* stored = RecordField(image, version, a, 1);
         SetU32(stored, GetU32(stored) / 2);
       },
       Outcome::kInflateError},
      {"unpacked size larger than the data", {3, 4, 5, 6}, field(2, 10001), Outcome::kInflateError},
      {"unpacked size smaller than the data", {3, 4, 5, 6}, field(2, 9999), Outcome::kInflateError},
      {"unpacked size of one byte", {3, 4, 5, 6}, field(2, 1), Outcome::kInflateError},
  };
}

// Versions 3 and 4 share the Archive3 text. This is only the start of the message, as the reason
// follows it.
const char* InflateMessage(int version) {
  return version == 5   ? "Archive5::ReadDecode: inflate error"
         : version == 6 ? "Archive6::ReadDecode: inflate error"
                        : "Archive3::ReadDecode: inflate error";
}

// Reads the current entry the way the sound streams do: 100 bytes at a time into a buffer of
// exactly that size, positioning the file first.
std::vector<uint8_t> StreamEntry(Archive* archive, std::string_view name) {
  std::vector<uint8_t> out;
  // The one call that takes the name: the tell, read and end calls below get just the archive, so
  // they depend on this one having come first.
  uint64_t size = ArchiveGetSize(archive, name);
  int64_t start = ArchiveTell(archive);
  for (uint64_t position = 0; position < size;) {
    ArchiveGetHandle(archive)->Seek(start + static_cast<int64_t>(position), SEEK_SET);
    // The last buffer shrinks to what is left, so a read that writes too much runs past the
    // allocation instead of into slack.
    std::vector<uint8_t> buffer(std::min<uint64_t>(100, size - position));
    int64_t n = ArchiveReadCurrent(archive, buffer.data(), buffer.size());
    // Without this stop, a read that returns 0 would leave position unchanged and the loop would
    // not end.
    if (n <= 0) break;
    out.insert(out.end(), buffer.begin(), buffer.begin() + n);
    position += static_cast<uint64_t>(n);
  }
  ArchiveEndEntry(archive);
  return out;
}

class ArchiveCorruptionTest : public ::testing::TestWithParam<std::tuple<int, bool>> {};

// Each case starts from a fresh, sound archive that is damaged, scrambled if asked, written to
// disk and then read through each access path in turn.
TEST_P(ArchiveCorruptionTest, EveryDamageGetsACleanAnswer) {
  auto [version, scramble] = GetParam();
  for (const CorruptionCase& c : Cases()) {
    if (std::find(c.versions.begin(), c.versions.end(), version) == c.versions.end()) continue;
    SCOPED_TRACE(c.what);
    // Built unscrambled, since the damage functions edit plain fields; scrambling has to come
    // after them.
    std::vector<uint8_t> image = BuildArchive({version, false, true}, {{"a.bin", kContent}, {"b.bin", "bee"}});
    int a = version == 3 ? 0 : 1;
    c.damage(image, version, a);
    // An image cut inside its header has no complete header to flag or count to read, so it is
    // written as it is. The check also keeps the subtraction below from wrapping.
    if (scramble && image.size() >= HeaderSize(version)) {
      image[0] |= kArchiveFlagScrambled;
      size_t count = image[2] | (image[3] << 8);
      // The count may itself be damaged. With 0xFFFF entries stated, only the whole records really
      // present are scrambled.
      size_t records = std::min(count, (image.size() - HeaderSize(version)) / RecordSize(version));
      ScrambleRecords(image.data() + HeaderSize(version), records, RecordSize(version));
      if (version == 6 && image.size() >= 8) {
        // This uses the stated count, not the clamped one, because that is where the header places
        // the pool. A count of 0xFFFF puts it past the image, and the pool is then left alone.
        size_t start = HeaderSize(6) + count * 16;
        if (start < image.size())
          ScramblePool(image.data() + start, std::min<size_t>(GetU32(image.data() + 4), image.size() - start));
      }
    }
    TempDir dir;
    std::string path = WriteImage(dir, image);
    ArchiveHolder archive(OpenArchive(path));
    if (c.outcome == Outcome::kNoArchive) {
      EXPECT_FALSE(archive);
      continue;
    }
    ASSERT_TRUE(archive);
    std::string other = ThrownMessage([&] { EXPECT_EQ(ArchiveLoad(archive.get(), "b.bin"), Bytes("bee")); });
    // Damage to the root or a shortened file can take "b.bin" along with "a.bin", so it may be
    // missing in those cases. In the others it must still load.
    EXPECT_TRUE(other.empty() || (c.outcome == Outcome::kMissing && other == "File not found 'b.bin'.")) << other;
    std::string message = ThrownMessage([&] {
      std::vector<uint8_t> loaded = ArchiveLoad(archive.get(), "a.bin");
      EXPECT_EQ(loaded, Bytes(kContent));
    });
    switch (c.outcome) {
      case Outcome::kLoads: EXPECT_EQ(message, ""); break;
      case Outcome::kMissing: EXPECT_EQ(message, "File not found 'a.bin'."); break;
      // rfind with position 0 is a prefix test; the rest of the message differs with the kind of
      // damage.
      case Outcome::kInflateError: EXPECT_EQ(message.rfind(InflateMessage(version), 0), 0u) << message; break;
      case Outcome::kNoArchive: break;
    }
    // The other ways in answer as cleanly.
    std::vector<uint8_t> streamedBytes;
    std::string streamed = ThrownMessage([&] { streamedBytes = StreamEntry(archive.get(), "a.bin"); });
    // Streaming a missing entry throws nothing and just yields no bytes; a decoding failure throws
    // the same message as ArchiveLoad.
    EXPECT_EQ(streamed, c.outcome == Outcome::kInflateError ? message : "");
    // The assignment happens only if StreamEntry returns, so chunks read before an exception do
    // not show up here.
    EXPECT_EQ(streamedBytes, c.outcome == Outcome::kLoads ? Bytes(kContent) : std::vector<uint8_t>());
    auto view = archive->MapEntry("a.bin");
    // Mapping needs the entry to be found but not to inflate, so entries with broken data still
    // give a view.
    EXPECT_EQ(view != nullptr, c.outcome != Outcome::kMissing);
    int extracted = archive->ExtractFile("a.bin", dir.Prefix() + "out.bin");
    // 0 is success, 1 a missing entry and 3 a decoding failure. Neither failure may leave an
    // output file behind.
    EXPECT_EQ(extracted, c.outcome == Outcome::kLoads ? 0 : c.outcome == Outcome::kMissing ? 1 : 3);
    EXPECT_EQ(FileExists(dir.Prefix() + "out.bin"), c.outcome == Outcome::kLoads);
    // No result is checked: listing a damaged directory only has to return, and an exception here
    // would fail the test.
    ListArchiveEntries(archive.get());
  }
}

// Four versions, each plain and scrambled, make eight runs of the whole table.
INSTANTIATE_TEST_SUITE_P(AllVersions, ArchiveCorruptionTest,
                         ::testing::Combine(::testing::Values(3, 4, 5, 6), ::testing::Bool()));

TEST(ArchiveCorruption, StreamThatOutgrowsTheUnpackedSizeIsRefused) {
  std::vector<uint8_t> image = BuildArchive({4, false, true}, {{"a.bin", kContent}});
  // Record 1 is "a.bin", behind the root. Its 10000 bytes no longer fit the 9000 stated, and here
  // the whole message is compared, not just its start.
  SetU32(RecordField(image, 4, 1, 2), 9000);
  TempDir dir;
  ArchiveHolder archive(OpenArchive(WriteImage(dir, image)));
  ASSERT_TRUE(archive);
  EXPECT_EQ(ThrownMessage([&] { ArchiveLoad(archive.get(), "a.bin"); }),
            "Archive3::ReadDecode: inflate error 'data goes past its size'.");
}
}  // namespace
