/*
 * Checks the bitmap of read pages, the fixed-size screen state fields, the back log and the text
 * speed tables. The fixture gives each story state test a fresh StorySession and a fresh set of
 * page marks. Those tests act through the methods and then look at the raw bytes and fields,
 * because the exact layout is part of what is checked. The text speed tests need no session and
 * build their own TextSpeeds.
 */
#include "game/story_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/text_speed.h"
#include "script/text_script.h"

namespace {

class StoryStateTest : public ::testing::Test {
 protected:
  PageReadMarks marks_;
  StorySession session_;
};

TEST_F(StoryStateTest, PageBitsFollowTheBitmapLayout) {
  marks_.SetRead(0);
  marks_.SetRead(9);
  // Bits run from the top of each byte: page 0 is 0x80 of byte 0, and page 9 is byte 9 / 8 = 1,
  // bit 9 % 8 = 1, so 0x80 >> 1 = 0x40.
  EXPECT_EQ(marks_.bytes[0], 0x80);
  EXPECT_EQ(marks_.bytes[1], 0x40);
  EXPECT_TRUE(marks_.IsRead(9));
  EXPECT_FALSE(marks_.IsRead(10));
}

TEST_F(StoryStateTest, PagesOutsideTheBitmapNeverWriteAndNeverTouchTheClearedBit) {
  // The cleared flag is the last bit of the same bitmap, so page numbers must stop before it; the
  // list takes the flag's own number and the one just past the end.
  for (int32_t page : {-1, -100, kGameClearedBit, kGameClearedBit + 1, 1 << 30}) {
    marks_.SetRead(page);
    EXPECT_FALSE(marks_.IsRead(page)) << page;
  }
  // The raw bytes are checked because IsRead answers false for these pages even when a bit is set,
  // as the last line of this test shows.
  for (uint8_t byte : marks_.bytes) EXPECT_EQ(byte, 0);
  EXPECT_FALSE(marks_.IsGameCleared());
  marks_.SetGameCleared();
  EXPECT_TRUE(marks_.IsGameCleared());
  EXPECT_EQ(marks_.bytes[kPageReadBytes - 1], 0x01);
  EXPECT_FALSE(marks_.IsRead(kGameClearedBit));
}

TEST_F(StoryStateTest, ScreenStateNamesUpTo30BytesFitLongerOnesAreAScriptError) {
  // 30 characters and the closing NUL fill the 31-byte name field exactly.
  const std::string fits(30, 'A');
  session_.SetScreenState(kStateMusic, 1, fits, 12);
  EXPECT_EQ(session_.screenState[kStateMusic].kind, 1);
  EXPECT_EQ(std::string(session_.screenState[kStateMusic].name), fits);
  try {
    session_.SetScreenState(kStateMusic, 1, std::string(31, 'B'), 12);
    FAIL() << "no error";
  } catch (const TextScript::ScriptError2& e) {
    EXPECT_EQ(e.line, 12);
  }
  // The refused name left the earlier one whole, and the error carries the script line given to
  // the call.
  EXPECT_EQ(std::string(session_.screenState[kStateMusic].name), fits);
  session_.ClearScreenState();
  EXPECT_EQ(session_.screenState[kStateMusic].kind, 0);
}

TEST_F(StoryStateTest, ABackdropFollowsTheNameInsideTheSameField) {
  // The field holds name, NUL, backdrop, NUL. A 22-byte name with a 7-byte backdrop takes 22 + 1 +
  // 7 + 1 = 31 bytes and just fits; with 23 bytes it would take 32, so the backdrop is refused and
  // the rest of the field stays zero.
  const struct {
    std::string name, backdrop;
    bool fits;
    std::string field;  // the 31 bytes after the kind
  } cases[] = {
      {"A000101", "B011000", true, std::string("A000101\0B011000", 15) + std::string(16, '\0')},
      {"A000101", "", true, "A000101" + std::string(24, '\0')},
      {std::string(22, 'A'), "B011000", true, std::string(22, 'A') + '\0' + "B011000" + '\0'},
      {std::string(23, 'A'), "B011000", false, std::string(23, 'A') + std::string(8, '\0')},
      {std::string(30, 'A'), "WHITE", false, std::string(30, 'A') + '\0'},
  };
  for (const auto& c : cases) {
    ScreenStateBlock& block = session_.screenState[kStateBackground];
    std::memset(block.name, 'x', sizeof block.name);  // stale bytes go
    session_.SetScreenState(kStateBackground, 3, c.name, 1);
    EXPECT_EQ(block.SetBackdrop(c.backdrop), c.fits) << c.name;
    EXPECT_EQ(std::string(block.name, sizeof block.name), c.field) << c.name;
    EXPECT_EQ(block.Name(), c.name);
    EXPECT_EQ(block.Backdrop(), c.fits ? c.backdrop : "") << c.name;
  }
  // A backdrop taken from the field itself, and one that runs to the field's end without a NUL.
  ScreenStateBlock& block = session_.screenState[kStateBackground];
  session_.SetScreenState(kStateBackground, 3, "A000101", 1);
  ASSERT_TRUE(block.SetBackdrop("B011000"));
  EXPECT_TRUE(block.SetBackdrop(block.Backdrop()));
  EXPECT_EQ(block.Backdrop(), "B011000");
  // The name takes 7 bytes and its NUL the eighth, so the fill starts where the backdrop starts;
  // with no NUL before the field's end it reads as empty.
  std::memset(block.name + 8, 'y', sizeof block.name - 8);
  EXPECT_EQ(block.Backdrop(), "");
  // With no NUL at all the name is the whole 31 bytes, which leaves no room for a backdrop.
  std::memset(block.name, 'z', sizeof block.name);
  EXPECT_EQ(block.Name().size(), sizeof block.name);
  EXPECT_EQ(block.Backdrop(), "");
  EXPECT_FALSE(block.SetBackdrop("B011000"));
}

TEST_F(StoryStateTest, TheBackLogKeepsTheNewest60) {
  for (int i = 1; i <= 61; ++i) session_.AddBackLogEntry({std::to_string(i), std::nullopt});
  ASSERT_EQ(session_.backLog.size(), kBackLogLimit);
  EXPECT_EQ(session_.backLog.front().text, "2");
  EXPECT_EQ(session_.backLog.back().text, "61");
}

// Going back to a page's start gives back also the entries the page's messages pushed out of a
// full log.
TEST_F(StoryStateTest, ThePageStartBackLogComesBackWholeAfterThePagePushedEntriesOut) {
  for (int i = 1; i <= 60; ++i) session_.AddBackLogEntry({std::to_string(i), std::nullopt});
  session_.KeepPageStartBackLog();
  session_.AddBackLogEntry({"61", "A01"});
  session_.AddBackLogEntry({"62", std::nullopt});
  // The log held 1 to 60; the two new entries pushed out 1 and 2.
  ASSERT_EQ(session_.backLog.front().text, "3");
  session_.RestorePageStartBackLog();
  ASSERT_EQ(session_.backLog.size(), kBackLogLimit);
  EXPECT_EQ(session_.backLog.front().text, "1");
  EXPECT_EQ(session_.backLog.back().text, "60");
  // Running the page again adds its messages once.
  session_.AddBackLogEntry({"61", "A01"});
  // The kept log is not used up by the first restore, so a page can be started again repeatedly.
  session_.RestorePageStartBackLog();
  EXPECT_EQ(session_.backLog.back().text, "60");
  // Clear must drop the kept log too, or the restore would bring back entries from before it.
  session_.Clear();
  session_.RestorePageStartBackLog();
  EXPECT_TRUE(session_.backLog.empty());
}

TEST(TextSpeedTest, IndicesSelectTheTablesAndReadBack) {
  TextSpeeds speeds;
  struct Case {
    int32_t index, factor;
  };
  for (Case c : {Case{0, 0}, {1, 50}, {2, 200}, {3, 400}}) {
    speeds.SetMessageSpeed(c.index);
    EXPECT_EQ(speeds.messageSpeed, c.factor);
    EXPECT_EQ(speeds.MessageSpeedIndex(), c.index);
  }
  for (Case c : {Case{0, 0}, {1, 1}, {2, 100}, {3, 600}, {4, 1000}}) {
    speeds.SetAutoSpeed(c.index);
    EXPECT_EQ(speeds.autoSpeed, c.factor);
    EXPECT_EQ(speeds.AutoSpeedIndex(), c.index);
  }
}

TEST(TextSpeedTest, OtherValuesReadAsTheMiddleAndBadIndicesChangeNothing) {
  TextSpeeds speeds;
  speeds.messageSpeed = 100;
  // 100 is none of the factors 0, 50, 200 and 400, so it reads as index 2; likewise 7 is no auto
  // speed and reads as 3.
  EXPECT_EQ(speeds.MessageSpeedIndex(), 2);
  speeds.autoSpeed = 7;
  EXPECT_EQ(speeds.AutoSpeedIndex(), 3);
  speeds.SetMessageSpeed(3);
  speeds.SetMessageSpeed(4);
  speeds.SetMessageSpeed(-1);
  EXPECT_EQ(speeds.messageSpeed, 400);
  speeds.SetAutoSpeed(5);
  // A bad index leaves even a value outside the table alone, rather than moving it to the nearest
  // entry.
  EXPECT_EQ(speeds.autoSpeed, 7);
}

}  // namespace
