/*
 * Checks the picture, horizontal span and number of each turn button for the four combinations of
 * merged pairs, written out as strings.
 */
#include "game/turn_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Describe(const std::vector<TurnButton>& buttons) {
  std::string s;
  for (const TurnButton& b : buttons) {
    // Drops the 11 characters of "select/SEL_", so that "select/SEL_AB" reads "AB".
    s += std::string(b.picture).substr(11) + " " + std::to_string(b.rect.left) + "-" + std::to_string(b.rect.right) +
         ">" + std::to_string(b.number) + ";";
    EXPECT_EQ(b.rect.top, 197);
    EXPECT_EQ(b.rect.bottom, 497);
  }
  return s;
}

TEST(TurnLayout, ButtonsMergeByPair) {
  EXPECT_EQ(Describe(TurnButtonLayout(false, false)), "A 36-206>1;B 222-392>2;C 408-578>3;D 594-764>4;");
  // A merged button also covers the gap between its two halves: 170 + 16 + 170 = 356 wide.
  EXPECT_EQ(Describe(TurnButtonLayout(true, false)), "AB 36-392>5;C 408-578>3;D 594-764>4;");
  EXPECT_EQ(Describe(TurnButtonLayout(false, true)), "A 36-206>1;B 222-392>2;CD 408-764>6;");
  EXPECT_EQ(Describe(TurnButtonLayout(true, true)), "AB 36-392>5;CD 408-764>6;");
}

}  // namespace
