/*
 * Splits a CP932 path in which a 0x5C byte is once half a character and twice a separator.
 */
#include <gtest/gtest.h>

#include "platform/sjis.h"
#include "support/test_support.h"

namespace {
TEST(SjisSplitPath, SplitsAtBothSeparatorsButNotInsideCharacters) {
  std::string table = Sjis(u8"表");  // trail byte 0x5C
  std::string path = "a/" + table + "\\\\b";
  std::vector<std::string_view> parts = SjisSplitPath(path);
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[0], "a");
  EXPECT_EQ(parts[1], table);
  EXPECT_EQ(parts[2], "");
  EXPECT_EQ(parts[3], "b");
  // An empty path gives one empty part.
  EXPECT_EQ(SjisSplitPath("").size(), 1u);
}
}  // namespace
