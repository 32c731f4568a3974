/*
 * Checks the precomputed blend, add and subtract tables for 5-bit channels and the spread table
 * that prepares pixels for them. The tables are built once for the suite and then only read. Spot
 * values come first, then a full comparison with the formulas.
 */
#include "pixel/blend_tables.h"

#include <gtest/gtest.h>

namespace {

class BlendTablesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { BuildBlendTables(); }
  // Each level holds 32 * 32 = 1024 entries, with the source picking the row and the destination
  // the column.
  static int At(const uint8_t* table, int level, int s, int d) { return table[level * 1024 + s * 32 + d]; }
};

TEST_F(BlendTablesTest, BlendEndsAndMidpoint) {
  for (int s = 0; s < 32; ++s) {
    for (int d = 0; d < 32; ++d) {
      EXPECT_EQ(At(BlendTable, 0, s, d), d);
      EXPECT_EQ(At(BlendTable, 32, s, d), s);
    }
  }
  // 31 * 16 / 32 is 15.5, cut to 15.
  EXPECT_EQ(At(BlendTable, 16, 31, 0), 15);
}

TEST_F(BlendTablesTest, AddHalvesAndWhite) {
  EXPECT_EQ(At(AddTable, 32, 31, 31), 31);
  EXPECT_EQ(At(AddTable, 16, 31, 0), 15);
  // Above level 32 the destination drops out and the source moves toward white: 0 * 31 / 32 + 31 *
  // 1 / 32 is below 1, so 0.
  EXPECT_EQ(At(AddTable, 33, 0, 9), 0);
  for (int d = 0; d < 32; ++d) EXPECT_EQ(At(AddTable, 48, 0, d), 15);
  for (int s = 0; s < 32; ++s)
    for (int d = 0; d < 32; ++d) EXPECT_EQ(At(AddTable, 64, s, d), 31);
}

TEST_F(BlendTablesTest, SubRoundsTheAmountUp) {
  // 5 - 1 / 32 is 4.97, cut to 4: the smallest amount costs a whole step.
  EXPECT_EQ(At(SubTable, 1, 1, 5), 4);
  EXPECT_EQ(At(SubTable, 16, 31, 31), 15);
  EXPECT_EQ(At(SubTable, 32, 31, 31), 0);
  for (int s = 0; s < 32; ++s)
    for (int d = 0; d < 32; ++d) EXPECT_EQ(At(SubTable, 0, s, d), d);
}

// The integer forms equal the weighted sums evaluated in floating point and truncated.
TEST_F(BlendTablesTest, MatchesFloatingPointDefinition) {
  for (int level = 0; level <= 64; ++level) {
    for (int s = 0; s < 32; ++s) {
      for (int d = 0; d < 32; ++d) {
        if (level <= 32) {
          // Dividing by 32 is exact in a double, so no rounding error can shift the truncation.
          ASSERT_EQ(At(BlendTable, level, s, d), static_cast<int>(s * level / 32.0 + d * (32 - level) / 32.0));
          double sub = d - s * level / 32.0;
          ASSERT_EQ(At(SubTable, level, s, d), sub > 0 ? static_cast<int>(sub) : 0);
          double add = d + s * level / 32.0;
          ASSERT_EQ(At(AddTable, level, s, d), add < 31 ? static_cast<int>(add) : 31);
        } else {
          ASSERT_EQ(At(AddTable, level, s, d), static_cast<int>(s * (64 - level) / 32.0 + 31 * (level - 32) / 32.0));
        }
      }
    }
  }
}

TEST_F(BlendTablesTest, SpreadPlacesTheChannelsTenBitsApart) {
  EXPECT_EQ(Spread555[0], 0u);
  EXPECT_EQ(Spread555[0x7FFF], 0x01F07C1Fu);
  const uint32_t s = (3 << 10) | (17 << 5) | 30, d = (29 << 10) | (1 << 5) | 4;
  // Shifting the source by 5 puts it beside the destination, so each ten-bit group is s * 32 + d,
  // the index within one level.
  const uint32_t both = (Spread555[s] << 5) | Spread555[d];
  EXPECT_EQ(both & 0x3FF, 30u * 32 + 4);
  EXPECT_EQ((both >> 10) & 0x3FF, 17u * 32 + 1);
  EXPECT_EQ((both >> 20) & 0x3FF, 3u * 32 + 29);
}

}  // namespace
