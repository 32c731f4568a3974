// Archives for the tests, built by the project's own writer.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_format.h"
#include "archive/archive_writer.h"
#include "base/error.h"
#include "support/test_support.h"

// BuildArchive packs the entries in list order, and some lookup tests depend on that order.
struct FixtureFile {
  std::string name;
  std::string bytes;
};

inline std::vector<uint8_t> Bytes(std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Bytes that compress well and are not all the same.
inline std::string Pattern(size_t n, unsigned seed = 1) {
  std::string s(n, '\0');
  // The base letter moves on every 7 bytes and the offset cycles every 3, so the text repeats
  // after 168 bytes. With seed 1, bytes 0 to 2 are "bcd", and byte 7 is 'c' + 1 = 'd'.
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>("abcdefgh"[(i / 7 + seed) % 8] + (i % 3));
  return s;
}

// The tests fill the options in the order version, scramble, compress. A refused file or a failed
// build is recorded as a test failure but does not stop the test; a failed build returns an empty
// image.
inline std::vector<uint8_t> BuildArchive(const ArchiveWriterOptions& options, const std::vector<FixtureFile>& files) {
  ArchiveWriter writer(options);
  std::string error;
  for (const FixtureFile& f : files) EXPECT_TRUE(writer.AddFile(f.name, Bytes(f.bytes), &error)) << error;
  auto image = writer.Build(&error);
  EXPECT_TRUE(image.has_value()) << error;
  return image ? *image : std::vector<uint8_t>();
}

// Two images in one TempDir need different names, since the default is the same for both.
inline std::string WriteImage(const TempDir& dir, const std::vector<uint8_t>& image,
                              const std::string& name = "a.saf") {
  return dir.Write(name, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
}

// Owns an archive for one test.
class ArchiveHolder {
 public:
  // Takes over the caller's reference and gives it back in the destructor. Null is allowed, so a
  // test can wrap the result of OpenArchive first and assert on it afterwards. Copying is deleted
  // because two holders would release the same reference twice.
  explicit ArchiveHolder(Archive* archive) : archive_(archive) {}
  ~ArchiveHolder() { ArchiveClose(archive_); }
  ArchiveHolder(const ArchiveHolder&) = delete;
  ArchiveHolder& operator=(const ArchiveHolder&) = delete;
  Archive* get() const { return archive_; }
  Archive* operator->() const { return archive_; }
  explicit operator bool() const { return archive_ != nullptr; }

 private:
  Archive* archive_;
};

inline size_t HeaderSize(int version) { return version == 6 ? kArchive6HeaderSize : kArchiveHeaderSize; }
inline size_t RecordSize(int version) {
  return version == 5 ? sizeof(ArchiveEntry5) : version == 6 ? sizeof(ArchiveEntry6) : sizeof(ArchiveEntry);
}
// Field 0 start, 1 stored size, 2 unpacked size of an unscrambled image's record.
inline uint8_t* RecordField(std::vector<uint8_t>& image, int version, int record, int field) {
  // Skips the header, then the earlier records, then the part of the record before its number
  // fields, then 4 bytes per field. The record must exist in the image, and the pointer dies when
  // the vector reallocates.
  return image.data() + HeaderSize(version) + static_cast<size_t>(record) * RecordSize(version) +
         kArchiveRecordFieldsOffset(RecordSize(version)) + static_cast<size_t>(field) * 4;
}
inline uint32_t GetU32(const uint8_t* p) {
  uint32_t v;
  // memcpy because a field need not be aligned for a 32-bit access; the value is in host byte
  // order.
  std::memcpy(&v, p, 4);
  return v;
}
inline void SetU32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// A version-6 archive of one compressed file whose record states another unpacked size than the
// data inflates to (a damaged directory).
inline std::vector<uint8_t> ArchiveStatingUnpackedSize(const std::string& name, const std::string& bytes,
                                                       uint32_t stated) {
  std::vector<uint8_t> image = BuildArchive({6, false, true}, {{name, bytes}});
  const size_t count = image[2] | (image[3] << 8);
  for (size_t record = 0; record < count; ++record) {
    uint8_t* unpacked = RecordField(image, 6, static_cast<int>(record), 2);
    if (GetU32(unpacked) == bytes.size()) SetU32(unpacked, stated);
  }
  return image;
}

// The exception's message, or "" when the call did not throw one.
template <typename F>
std::string ThrownMessage(F&& f) {
  // Other exception types pass through to the test framework. The message is copied into a string
  // before the handler ends.
  try {
    f();
  } catch (const ExceptionHandle& e) {
    return e.message;
  }
  return "";
}
