#include "game/story_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/text_speed.h"
#include "script/text_script.h"

namespace {

class StoryStateTest : public ::testing::Test {
 protected:
  void SetUp() override { std::memset(PageReadBits, 0, sizeof PageReadBits); }
};

TEST_F(StoryStateTest, PageBitsFollowTheBitmapLayout) {
  SetPageRead(0);
  SetPageRead(9);
  EXPECT_EQ(PageReadBits[0], 0x80);
  EXPECT_EQ(PageReadBits[1], 0x40);
  EXPECT_EQ(IsPageRead(9), 1);
  EXPECT_EQ(IsPageRead(10), 0);
}

TEST_F(StoryStateTest, PagesOutsideTheBitmapNeverWriteAndNeverTouchTheClearedBit) {
  for (int32_t page : {-1, -100, kGameClearedBit, kGameClearedBit + 1, 1 << 30}) {
    SetPageRead(page);
    EXPECT_EQ(IsPageRead(page), 0) << page;
  }
  for (uint8_t byte : PageReadBits) EXPECT_EQ(byte, 0);
  EXPECT_FALSE(IsGameCleared());
  SetGameCleared();
  EXPECT_TRUE(IsGameCleared());
  EXPECT_EQ(PageReadBits[kPageReadBytes - 1], 0x01);
  EXPECT_EQ(IsPageRead(kGameClearedBit), 0);
}

TEST_F(StoryStateTest, ScreenStateNamesUpTo30BytesFitLongerOnesAreAScriptError) {
  const std::string fits(30, 'A');
  SetScreenState(kStateMusic, 1, fits, 12);
  EXPECT_EQ(ScreenState[kStateMusic].kind, 1);
  EXPECT_EQ(std::string(ScreenState[kStateMusic].name), fits);
  try {
    SetScreenState(kStateMusic, 1, std::string(31, 'B'), 12);
    FAIL() << "no error";
  } catch (const TextScript::ScriptError2& e) {
    EXPECT_EQ(e.line, 12);
  }
  EXPECT_EQ(std::string(ScreenState[kStateMusic].name), fits);
  ClearScreenState();
  EXPECT_EQ(ScreenState[kStateMusic].kind, 0);
}

TEST_F(StoryStateTest, TheBackLogKeepsTheNewest60) {
  BackLog.clear();
  for (int i = 1; i <= 61; ++i) AddBackLogEntry({std::to_string(i), std::nullopt});
  ASSERT_EQ(BackLog.size(), kBackLogLimit);
  EXPECT_EQ(BackLog.front().text, "2");
  EXPECT_EQ(BackLog.back().text, "61");
  BackLog.clear();
}

TEST(TextSpeedTest, IndicesSelectTheTablesAndReadBack) {
  struct Case {
    int32_t index, factor;
  };
  for (Case c : {Case{0, 0}, {1, 50}, {2, 200}, {3, 400}}) {
    SetMessageSpeed(c.index);
    EXPECT_EQ(MessageSpeed, c.factor);
    EXPECT_EQ(GetMessageSpeedIndex(), c.index);
  }
  for (Case c : {Case{0, 0}, {1, 1}, {2, 100}, {3, 600}, {4, 1000}}) {
    SetAutoSpeed(c.index);
    EXPECT_EQ(AutoSpeed, c.factor);
    EXPECT_EQ(GetAutoSpeedIndex(), c.index);
  }
}

TEST(TextSpeedTest, OtherValuesReadAsTheMiddleAndBadIndicesChangeNothing) {
  MessageSpeed = 100;
  EXPECT_EQ(GetMessageSpeedIndex(), 2);
  AutoSpeed = 7;
  EXPECT_EQ(GetAutoSpeedIndex(), 3);
  SetMessageSpeed(3);
  SetMessageSpeed(4);
  SetMessageSpeed(-1);
  EXPECT_EQ(MessageSpeed, 400);
  SetAutoSpeed(5);
  EXPECT_EQ(AutoSpeed, 7);
  MessageSpeed = 100;
  AutoSpeed = 1;
}

}  // namespace
