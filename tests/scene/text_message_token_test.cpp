/*
 * Checks how message text becomes tokens and how the hero name codes #1 and #2 are replaced,
 * either while parsing or in a separate pass over the string. Parse runs the parser into an array
 * of a chosen capacity and copies what it produced into comparable values, and Chars builds the
 * expected list in the same form. The names are shared state outside the tests, so the fixture
 * sets them before each test and blanks them afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/message_token.h"
#include "support/test_support.h"

namespace {

struct Tok {
  int32_t kind, value;
  friend bool operator==(const Tok&, const Tok&) = default;
};
std::ostream& operator<<(std::ostream& os, const Tok& t) {
  return os << "(" << t.kind << ", 0x" << std::hex << t.value << std::dec << ")";
}

std::vector<Tok> Parse(const std::string& text, HeroNameCodes codes = kExpandHeroNameCodes,
                       size_t capacity = kMessageTokenCapacity) {
  // The filler {99, 99} matches no expected token, so an entry that is counted but not written
  // shows up as a mismatch.
  std::vector<MessageToken> out(capacity, MessageToken{99, 99});
  MessageToken* end = ParseMessageText(nullptr, out, text, codes);
  std::vector<Tok> tokens;
  // The returned end lies one past the terminator, so the copied list includes kTokenEnd.
  for (MessageToken* t = out.data(); t != end; ++t) tokens.push_back({t->kind, t->value});
  EXPECT_EQ(tokens.back().kind, kTokenEnd);
  return tokens;
}

std::vector<Tok> Chars(std::initializer_list<int32_t> codes) {
  std::vector<Tok> tokens;
  for (int32_t c : codes) tokens.push_back({kTokenChar, c});
  tokens.push_back({kTokenEnd, 0});
  return tokens;
}

class MessageTokenTest : public ::testing::Test {
 protected:
  void SetUp() override { SetHeroNames("ABC", Sjis(u8"太郎")); }
  void TearDown() override { SetHeroNames("", ""); }
};

TEST_F(MessageTokenTest, ParsesCharactersAndHeroNameCodes) {
  // The second byte of 0x955C is 0x5C and must not become a character of its own. A lead byte
  // without its second byte is dropped. In "##1" the first # stays a plain character and the
  // second one starts the code.
  struct Case {
    const char* name;
    std::string text;
    std::vector<Tok> tokens;
  } cases[] = {
      {"empty", "", Chars({})},
      {"ascii", "a1", Chars({'a', '1'})},
      {"double-byte", Sjis(u8"あい"), Chars({0x82A0, 0x82A2})},
      {"trail byte 0x5C", Sjis(u8"表"), Chars({0x955C})},
      {"half-width kana", Sjis(u8"ｱｲ"), Chars({0xB1, 0xB2})},
      {"hero name 1 before kana", "#1" + Sjis(u8"さん"), Chars({'A', 'B', 'C', 0x82B3, 0x82F1})},
      {"hero name 2", "x#2", Chars({'x', 0x91BE, 0x9859})},
      {"#1 at the end", "a#1", Chars({'a', 'A', 'B', 'C'})},
      {"other digit", "#3", Chars({'#', '3'})},
      {"lone # at the end", "a#", Chars({'a', '#'})},
      {"## then 1", "##1", Chars({'#', 'A', 'B', 'C'})},
      {"lead byte before the end", "a\x82", Chars({'a'})},
      {"stops at a zero byte", std::string("ab\0cd", 5), Chars({'a', 'b'})},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.text), c.tokens) << c.name;
}

TEST_F(MessageTokenTest, NamesExpandOneLevelOnly) {
  // Name 1 itself holds both codes. Inserted text is not scanned again, so #1 gives the four
  // characters #1#2.
  SetHeroNames("#1#2", "B");
  EXPECT_EQ(Parse("[#1]"), Chars({'[', '#', '1', '#', '2', ']'}));
  EXPECT_EQ(ExpandHeroNames("[#1]"), "[#1#2]");
}

TEST_F(MessageTokenTest, ExpandedTextIsParsedWithoutASecondExpansion) {
  SetHeroNames("A#", "B");
  // The name's trailing '#' meets the text's '1': expanding twice would insert the name again.
  const std::string expanded = ExpandHeroNames("#11");
  EXPECT_EQ(expanded, "A#1");
  EXPECT_EQ(Parse(expanded, kKeepHeroNameCodes), Chars({'A', '#', '1'}));
  EXPECT_EQ(Parse("#11"), Parse(expanded, kKeepHeroNameCodes));
}

TEST_F(MessageTokenTest, TokensStayInsideTheArray) {
  // The capacity includes the terminator: four entries hold three characters, and five entries cut
  // the second name after its 'A'.
  EXPECT_EQ(Parse("abcdef", kExpandHeroNameCodes, 4), Chars({'a', 'b', 'c'}));
  EXPECT_EQ(Parse("#1#1", kExpandHeroNameCodes, 5), Chars({'A', 'B', 'C', 'A'}));
  EXPECT_EQ(Parse("abc", kExpandHeroNameCodes, 1), Chars({}));

  const std::string longText(5000, 'x');
  const std::vector<Tok> tokens = Parse(longText);
  EXPECT_EQ(tokens.size(), kMessageTokenCapacity);
}

TEST_F(MessageTokenTest, ExpansionIsCutWithoutSplittingACharacter) {
  const std::string kanji = Sjis(u8"漢");
  // One byte is left below the limit and the kanji needs two, so it is dropped whole.
  std::string text(kMessageTextLimit - 1, 'x');
  text += kanji;
  EXPECT_EQ(ExpandHeroNames(text), std::string(kMessageTextLimit - 1, 'x'));
  EXPECT_EQ(ExpandHeroNames(std::string(2000, 'y')).size(), kMessageTextLimit);
  EXPECT_EQ(ExpandHeroNames("#2!"), Sjis(u8"太郎") + "!");
}

TEST_F(MessageTokenTest, CountsAndSkipsColumns) {
  MessageTokenArray array;
  ParseMessageText(nullptr, array, "ab" + Sjis(u8"漢") + "c\nde", kKeepHeroNameCodes);
  const MessageToken* tokens = array.data();
  int32_t columns = -1;
  const MessageToken* next = CountTokenColumns(tokens, &columns);
  // The kanji takes two columns: 1 + 1 + 2 + 1 = 5.
  EXPECT_EQ(columns, 5);
  EXPECT_EQ(next, tokens + 5);  // 'd', after the line feed
  next = CountTokenColumns(next, &columns);
  EXPECT_EQ(columns, 2);
  EXPECT_EQ(next->kind, kTokenEnd);

  struct Case {
    int32_t columns;
    // Expected index of the token reached. Three columns end inside the kanji, so the skip stops
    // before it at index 2. The line feed uses up one column (5 gives 4, 6 gives 5), and 100 stops
    // at the terminator, index 7.
    ptrdiff_t stop;
  } skips[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {100, 7}};
  for (const Case& c : skips) EXPECT_EQ(SkipTokenColumns(tokens, c.columns) - tokens, c.stop) << c.columns;

  MessageToken mixed[] = {{kTokenDelay, 5}, {kTokenChar, 'a'}, {kTokenColor, 0}, {kTokenEnd, 0}};
  // Delay and colour tokens take no column, and the terminator is not stepped over as a line feed
  // is.
  EXPECT_EQ(CountTokenColumns(mixed, &columns), mixed + 3);
  EXPECT_EQ(columns, 1);
}

}  // namespace
