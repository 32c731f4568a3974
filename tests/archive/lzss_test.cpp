/*
 * Feeds hand-made byte streams to LzssDecode and compares the output, including streams that break
 * off early and a destination that is too small. Decode allocates the destination and shrinks it
 * to the returned length.
 */
#include "archive/lzss.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
std::vector<uint8_t> Decode(const std::vector<uint8_t>& src, size_t capacity = 64) {
  std::vector<uint8_t> out(capacity);
  out.resize(LzssDecode(out.data(), out.size(), src.data(), src.size()));
  return out;
}

TEST(Lzss, DecodesLiteralsAndReferences) {
  struct Case {
    const char* what;
    std::vector<uint8_t> src;
    std::vector<uint8_t> expected;
  };
  // Flag bits are used from the lowest up: 1 is a literal, 0 a two-byte reference. In 0xEE 0xFF
  // the position is 0xFEE, with its high digit from the second byte, and the length is 15 + 3 =
  // 18. After "abc" the copy overlaps its own output, giving 21 bytes.
  const Case cases[] = {
      {"eight literals", {0xFF, 1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"reference into the zeroed ring end", {0x00, 0xEE, 0xF0}, {0, 0, 0}},
      {"reference to earlier output",
       {0x07, 'a', 'b', 'c', 0xEE, 0xFF},
       {'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b', 'c'}},
      {"source ends inside a reference", {0x01, 'x', 0xEE}, {'x'}},
      {"source ends after a flag byte", {0xFF}, {}},
      {"empty source", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.src), c.expected) << c.what;
}

TEST(Lzss, StopsAtTheDestinationCapacity) {
  // One literal then a reference of 18 bytes into a 5-byte destination.
  std::vector<uint8_t> out = Decode({0x01, 'z', 0xEE, 0xFF}, 5);
  // One literal and 18 copied bytes would make 19; decoding stops at 5.
  EXPECT_EQ(out, std::vector<uint8_t>(5, 'z'));
}

TEST(Lzss, EveryCallStartsWithAZeroedRing) {
  // The first call fills the ring's last bytes; the second reads them back as zeros.
  std::vector<uint8_t> fill = {0xFF, 9, 9, 9, 9, 9, 9, 9, 9};
  Decode(fill);
  // A ring kept from the first call would give three 9s here.
  EXPECT_EQ(Decode({0x00, 0xEE, 0xF0}), std::vector<uint8_t>(3, 0));
}
}  // namespace
