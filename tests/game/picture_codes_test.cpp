/*
 * Checks how a seven-character picture code is split into the names of the pictures to draw, and
 * which brightness levels a fade runs through. A background code gives a base and one layer for
 * each digit that is not zero; a character code gives an event picture and two character layers
 * with a horizontal offset. Shorter codes give nothing. The tests are tables of plain values and
 * need no archive or screen.
 */
#include "game/picture_codes.h"

#include <gtest/gtest.h>

#include "game/fade_levels.h"

namespace {

using Names = std::vector<std::string>;

// The first three characters name the base, and each later digit stands alone in its own place
// with zeros around it. B012345 thus gives the base B010000, then 2 as B012000, 3 as B010300 and
// so on, while B010200 skips its zeros.
TEST(PictureCodes, BackgroundLayersInDigitOrder) {
  const struct {
    const char* code;
    Names names;
  } cases[] = {
      {"B010000", {"B010000"}},
      {"B010200", {"B010000", "B010200"}},
      {"B012345", {"B010000", "B012000", "B010300", "B010040", "B010005"}},
      {"B0110009", {"B010000", "B011000"}},  // past the seventh character nothing counts
  };
  for (const auto& c : cases) EXPECT_EQ(BackgroundPictureNames(c.code), c.names) << c.code;
}

TEST(PictureCodes, ShortCodesComposeNothing) {
  for (const char* code : {"", "B", "B01", "B01000", "A0102"}) {
    EXPECT_FALSE(IsPictureCode(code)) << code;
    EXPECT_TRUE(BackgroundPictureNames(code).empty()) << code;
    EXPECT_TRUE(CharacterPictures(code, {}).empty()) << code;
  }
  EXPECT_TRUE(IsPictureCode("B010000"));
}

TEST(PictureCodes, CharacterPicturesAndOffsets) {
  const std::vector<CharacterOffset> a200{{'A', 200}};
  // The letter is followed by three pairs of digits. 01 becomes the event picture H010000, which
  // stays at 0, and 02 and 03 become A000200 and A000003, both moved by the letter's offset of
  // 200.
  auto pictures = CharacterPictures("A010203", a200);
  ASSERT_EQ(pictures.size(), 3u);
  EXPECT_EQ(pictures[0].name, "H010000");
  EXPECT_EQ(pictures[0].x, 0);
  EXPECT_EQ(pictures[1].name, "A000200");
  EXPECT_EQ(pictures[1].x, 200);
  EXPECT_EQ(pictures[2].name, "A000003");
  EXPECT_EQ(pictures[2].x, 200);

  // The first matching entry wins, the letter matches upper-cased and keeps its case in the names.
  pictures = CharacterPictures("a000203", {{'*', 120}, {'A', 200}});
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(pictures[0].name, "a000200");
  EXPECT_EQ(pictures[1].name, "a000003");
  EXPECT_EQ(pictures[1].x, 120);
  EXPECT_EQ(CharacterOffsetFor({{'A', 200}}, 'a'), 200);
}

TEST(PictureCodes, UnmatchedLetterDrawsAtZero) {
  EXPECT_EQ(CharacterOffsetFor({{'A', 200}, {'B', 300}}, 'C'), 0);
  EXPECT_EQ(CharacterOffsetFor({}, 'A'), 0);
  // All three pairs are 00, so nothing is drawn even though the letter has an offset.
  EXPECT_TRUE(CharacterPictures("C000000", {{'C', 50}}).empty());
}

TEST(PictureCodes, EventPicturesAndBackdropCodes) {
  EXPECT_EQ(EventPictureName("A010203"), "H010000");
  EXPECT_EQ(EventPictureName("A000203"), "");
  EXPECT_EQ(EventPictureName("A0102"), "");
  // The two answers differ on purpose. WHITE is a backdrop but composes no picture, and B0110009
  // is too long for a backdrop yet composes to B011000. Seven characters are not enough either: a
  // dash, a space, dots or double-byte text is refused.
  const struct {
    const char* code;
    bool backdrop;
    const char* ofBackground;  // what composing the code as a background leaves
  } cases[] = {
      {"B011000", true, "B011000"},
      {"b01a000", true, "b01a000"},
      {"H010000", true, "H010000"},
      {"WHITE", true, ""},
      {"white", true, ""},
      {"B0110009", false, "B011000"},
      {"B01100", false, ""},
      {"B01-000", false, ""},
      {"B01 000", false, ""},
      {"../0000", false, ""},
      {"\x82\xa0\x82\xa2"
       "000",
       false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsBackdropCode(c.code), c.backdrop) << c.code;
    EXPECT_EQ(BackdropOfBackground(c.code), c.ofBackground) << c.code;
  }
}

TEST(PictureCodes, SeenBackgroundsByBaseIgnoringCase) {
  std::vector<std::string> seen;
  NoteSeenBackground(seen, "B010000");
  NoteSeenBackground(seen, "B011000");
  NoteSeenBackground(seen, "b010100");
  NoteSeenBackground(seen, "B020000");
  // Only the first three characters count, upper-cased, so B011000 and b010100 add nothing to the
  // B01 already there.
  EXPECT_EQ(seen, (Names{"B01", "B02"}));
}

TEST(PictureFades, LevelSequences) {
  // The start and the end are both levels, and the last step is cut short to land on the end. From
  // 0 to 255 by 2 gives 0, 2 and so on to 254, then 255: 129 levels. By 15 it comes out even, 255
  // / 15 = 17 steps and so 18 levels.
  const struct {
    int32_t from, to, step;
    size_t frames;
    int16_t second, beforeLast;
  } cases[] = {
      {0, 255, kSlowFadeStep, 129, 2, 254},   // after a plain screen
      {0, 255, kQuickFadeStep, 17, 16, 240},  // between pictures
      {255, 0, 2, 129, 253, 1},               // to black
      {0, 255, 15, 18, 15, 240},              // the turn banner
      {255, 0, 15, 18, 240, 15},
      {0, 255, 5, 52, 5, 250},  // an ending
  };
  for (const auto& c : cases) {
    const auto levels = FadeLevels(c.from, c.to, c.step);
    // Stops the test on a wrong size, because the lines below index into the levels.
    ASSERT_EQ(levels.size(), c.frames) << c.from << " by " << c.step;
    EXPECT_EQ(levels.front(), c.from);
    EXPECT_EQ(levels[1], c.second);
    EXPECT_EQ(levels[levels.size() - 2], c.beforeLast);
    EXPECT_EQ(levels.back(), c.to);
  }
}

}  // namespace
