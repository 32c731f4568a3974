#include "platform/sjis.h"

#include <gtest/gtest.h>

#include "platform/cp932.h"

// ソ and 表 end in 0x5C; ア (83 41) and ヂ (83 61) differ only by an ASCII case bit in the trail byte.
TEST(Sjis, LiteralsAreCp932) {
  EXPECT_EQ(std::string("ソ"), "\x83\x5C");
  EXPECT_EQ(std::string("表"), "\x95\x5C");
  EXPECT_EQ(std::string("ア"), "\x83\x41");
  EXPECT_EQ(std::string("ヂ"), "\x83\x61");
}

TEST(Sjis, FoldingSkipsTrailBytes) {
  EXPECT_EQ(SjisToUpper("abcヂz"), "ABCヂZ");
  EXPECT_EQ(SjisToLower("ABアZ"), "abアz");
  EXPECT_FALSE(SjisEqualNoCase("ア", "ヂ"));
  EXPECT_TRUE(SjisEqualNoCase("bgm/ソナタ.OGG", "BGM/ソナタ.ogg"));
  EXPECT_LT(SjisCompareNoCase("a", "B"), 0);
  EXPECT_GT(SjisCompareNoCase("ab", "A"), 0);
  EXPECT_EQ(SjisCompareNoCase("", ""), 0);
}

TEST(Sjis, SeparatorSearchNeverMatchesTrailByte) {
  std::string path = "dir\\ソ表";
  EXPECT_EQ(SjisFindLastSeparator(path), 3u);
  EXPECT_EQ(SjisFindLastSeparator("ソ"), std::string_view::npos);
  EXPECT_EQ(SjisFindLastSeparator("a/b\\c"), 3u);
  EXPECT_EQ(SjisFind("ソ\\x", '\\'), 2u);
  EXPECT_EQ(SjisFindLast("a.b.ソ", '.'), 3u);
}

TEST(Sjis, TruncationKeepsWholeCharacters) {
  EXPECT_EQ(SjisTruncate("aソ", 2), "a");
  EXPECT_EQ(SjisTruncate("aソ", 3), "aソ");
  EXPECT_EQ(SjisTruncate("abc", 10), "abc");
  // A lone lead byte at the end counts as one character.
  EXPECT_EQ(SjisTruncate("a\x83", 2), "a\x83");
  char buf[4];
  SjisCopyBounded(buf, sizeof buf, "abソ");
  EXPECT_STREQ(buf, "ab");
  SjisCopyBounded(buf, sizeof buf, std::string_view("x\0yz", 4));
  EXPECT_STREQ(buf, "x");
}

TEST(Cp932, RoundTripsThroughUtf8) {
  std::string utf8 = u8"そらなぎ３ ｱｲｳ 表示\\";
  std::string cp932 = Utf8ToCp932(utf8);
  EXPECT_EQ(cp932, "そらなぎ３ ｱｲｳ 表示\\");
  EXPECT_EQ(Cp932ToUtf8(cp932), utf8);
  EXPECT_EQ(Cp932ToUtf32("aア"), U"aア");
  EXPECT_EQ(Cp932CodeToUnicode(0x8341), U'ア');
  EXPECT_EQ(Cp932CodeToUnicode(0xB1), U'ｱ');
}

// UTF-8 to code points: one a character, whatever its length; a byte that starts no whole
// character (a stray continuation, a cut-off sequence) is skipped.
TEST(Cp932, Utf8ReadsAsCodePoints) {
  const std::string text = u8"aア表\\";
  EXPECT_EQ(Utf8ToUtf32(text), U"aア表\\");
  const std::string four = u8"a😀b";
  EXPECT_EQ(Utf8ToUtf32(four).size(), 3u);
  EXPECT_EQ(Utf8ToUtf32(four)[1], char32_t(0x1F600));
  EXPECT_EQ(Utf8ToUtf32("a\x80"
                        "b\xE3\x82"),
            U"ab");
  EXPECT_EQ(Utf8ToUtf32(""), U"");
}

TEST(Cp932, BadBytesNeverFail) {
  EXPECT_EQ(Cp932ToUtf8("a\x83"), u8"a\uFFFD");
  EXPECT_EQ(Utf8ToCp932("a\xFF"
                        "b"),
            "a?b");
  // Kept out of the assertion: its text is stringized into a CP932 literal, which has no emoji.
  const std::string emoji = u8"a😀b";
  EXPECT_EQ(Utf8ToCp932(emoji), "a?b");
}
