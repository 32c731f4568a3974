// One zlib stream into a buffer of the entry's stated size: only a stream that ends exactly there
// is taken.
#include "archive/entry_inflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "archive_fixture.h"

namespace {
// compressBound gives the worst-case size for the buffer, and compress2 then stores the real
// length in size. The resize matters because the tests count back from the end of the stream.
std::vector<uint8_t> Deflate(const std::string& text) {
  uLongf size = compressBound(text.size());
  std::vector<uint8_t> out(size);
  EXPECT_EQ(compress2(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()), text.size(), 9), Z_OK);
  out.resize(size);
  return out;
}

TEST(InflateEntry, TheStreamMustEndExactlyAtTheStatedSize) {
  const std::string content = Pattern(3600);
  const std::vector<uint8_t> stream = Deflate(content);
  // With the four checksum bytes cut off, all 3600 bytes can still be inflated, yet the entry is
  // refused because the stream never reaches its end.
  struct Row {
    const char* what;
    size_t inputSize;   // of the stream
    size_t outputSize;  // the stated unpacked size
    bool ok;
    const char* message;
  } rows[] = {
      {"exact", stream.size(), 3600, true, ""},
      {"stated size one byte short", stream.size(), 3599, false, "data goes past its size"},
      {"stated size of one byte", stream.size(), 1, false, "data goes past its size"},
      {"stated size one byte long", stream.size(), 3601, false, "data ends early"},
      {"checksum cut off", stream.size() - 4, 3600, false, "data ends early"},
      {"half the stream", stream.size() / 2, 3600, false, "data ends early"},
  };
  for (const Row& row : rows) {
    std::vector<uint8_t> out(row.outputSize + 1, 0xEE);  // one guard byte past the stated size
    std::string message;
    EXPECT_EQ(InflateEntry(stream.data(), row.inputSize, out.data(), row.outputSize, &message), row.ok) << row.what;
    if (row.ok)
      EXPECT_EQ(std::string(out.begin(), out.end() - 1), content) << row.what;
    else
      EXPECT_EQ(message, row.message) << row.what;
    // Checked for failing rows too: a stream longer than the stated size must be noticed without
    // writing the extra byte.
    EXPECT_EQ(out.back(), 0xEE) << row.what;
  }
}

TEST(InflateEntry, DamagedDataGivesZlibsText) {
  std::vector<uint8_t> stream = Deflate(Pattern(3600));
  // A zlib stream ends in its Adler-32 checksum, so the compressed data stays intact and only the
  // final comparison fails. The message is then zlib's own.
  stream[stream.size() - 1] ^= 0xFF;  // the checksum
  std::vector<uint8_t> out(3600);
  std::string message;
  EXPECT_FALSE(InflateEntry(stream.data(), stream.size(), out.data(), out.size(), &message));
  EXPECT_EQ(message, "incorrect data check");
}
}  // namespace
