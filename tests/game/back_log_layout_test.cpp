/*
 * Checks how back-log messages are cut into lines of at most 46 bytes, where voice icons sit
 * beside them, and how the scroll thumb maps to the top line. Each entry yields its text lines
 * followed by one blank line, and icon positions count all of these. Voices are therefore computed
 * from the lines of the same log. The scrolling tests need only a line count and a position.
 */
#include "game/back_log_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Repeat(const std::string& unit, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += unit;
  return s;
}

// The byte lengths of the entry's text lines; the blank line after them is checked apart.
std::vector<size_t> TextLineLengths(const std::string& text) {
  // The log holds a single entry, so the last line must be that entry's blank one.
  const std::deque<BackLogEntry> log{{text, std::nullopt}};
  const std::vector<BackLogLine> lines = BackLogLines(log);
  std::vector<size_t> lengths;
  EXPECT_FALSE(lines.empty());
  // EXPECT does not stop the function, and back() on an empty vector is undefined, so it returns
  // here.
  if (lines.empty()) return lengths;
  EXPECT_TRUE(lines.back().blank);
  // Writing i + 1 < size leaves out the last line, the blank one checked above.
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    EXPECT_FALSE(lines[i].blank) << i;
    lengths.push_back(lines[i].length);
  }
  return lengths;
}

// Lengths are in bytes, with two for each Japanese character. In the odd-run case, "a" and 22
// characters make 45 bytes; another would make 47, so it moves down and joins "b" for 3.
TEST(BackLogLayout, LinesHoldAtMost46BytesAndNeverSplitACharacter) {
  const struct {
    const char* what;
    std::string text;
    std::vector<size_t> lengths;
  } cases[] = {
      {"100 double-byte characters", Repeat("あ", 100), {46, 46, 46, 46, 16}},
      {"46 one-byte characters fill a line", std::string(46, 'a'), {46}},
      {"the 47th byte starts the next line", std::string(47, 'a'), {46, 1}},
      {"a double-byte character after 45 bytes moves down", std::string(45, 'a') + "あい", {45, 4}},
      {"odd one-byte runs between double-byte ones", "a" + Repeat("あ", 23) + "b", {45, 3}},
      // The trail byte of this character is '\' (0x5C): still one character.
      {"a trail byte that looks like ASCII", std::string(45, 'a') + "表", {45, 2}},
      {"line feeds cut and are dropped", "ab\ncde", {2, 3}},
      {"two line feeds leave an empty line", "ab\n\ncd", {2, 0, 2}},
      {"a last line feed adds no line", "ab\n", {2}},
      {"a line feed right after a full line", std::string(46, 'a') + "\nb", {46, 1}},
      {"an empty message is only its blank line", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(TextLineLengths(c.text), c.lengths) << c.what;
}

TEST(BackLogLayout, LinesPointAtTheirEntryAndTheirBytes) {
  const std::deque<BackLogEntry> log{{"ab\ncd", std::nullopt}, {Repeat("う", 24), "A1"}};
  const std::vector<BackLogLine> lines = BackLogLines(log);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].Text(log), "ab");
  EXPECT_EQ(lines[1].Text(log), "cd");
  EXPECT_TRUE(lines[2].blank);
  EXPECT_EQ(lines[2].Text(log), "");
  EXPECT_EQ(lines[3].Text(log), Repeat("う", 23));
  EXPECT_EQ(lines[4].Text(log), "う");
  EXPECT_EQ(lines[4].entry, 1u);
  EXPECT_TRUE(lines[5].blank);
}

TEST(BackLogLayout, EveryVoicedEntryHasAnIconAtItsFirstLine) {
  const std::deque<BackLogEntry> log{{"a\nb", "A01"}, {"c", std::nullopt}, {"d", "b02"}, {"", "V03"}, {"e", ""}};
  const std::vector<BackLogLine> lines = BackLogLines(log);
  const std::vector<BackLogVoice> voices = BackLogVoices(log, lines);
  ASSERT_EQ(voices.size(), 4u);
  const struct {
    size_t entry;
    int32_t line;
    VoiceIcon icon;
  } expected[] = {{0, 0, VoiceIcon::A}, {2, 5, VoiceIcon::B}, {3, 7, VoiceIcon::Unknown}, {4, 8, VoiceIcon::Unknown}};
  for (size_t i = 0; i < voices.size(); ++i) {
    EXPECT_EQ(voices[i].entry, expected[i].entry) << i;
    EXPECT_EQ(voices[i].line, expected[i].line) << i;
    EXPECT_EQ(voices[i].icon, expected[i].icon) << i;
    const int32_t top = 24 * expected[i].line;
    EXPECT_EQ(voices[i].rect, (Rect{24, top, 72, top + 48})) << i;
  }
  EXPECT_EQ(VoiceIconOf("a"), VoiceIcon::A);
  EXPECT_EQ(VoiceIconOf("B"), VoiceIcon::B);
  EXPECT_EQ(VoiceIconOf("C01"), VoiceIcon::Unknown);
}

// With 25 lines visible, the highest top is lines - 25, and the thumb has 496 pixels of travel.
// For 200 lines, top 90 gives 36 + 90 * 496 / 175 = 291, rounded down.
TEST(BackLogLayout, TheThumbRunsFrom36To532AcrossTheTopLines) {
  const struct {
    size_t lines;
    int32_t top, thumbY;
  } thumbs[] = {
      {0, 0, 36},   {25, 0, 36},    {26, 0, 36},  {26, 1, 532},   {200, 175, 532},
      {200, 0, 36}, {200, 90, 291}, {200, 1, 38}, {100, 30, 234}, {100, 74, 525},
  };
  for (const auto& c : thumbs) EXPECT_EQ(BackLogThumbY(c.top, c.lines), c.thumbY) << c.lines << " " << c.top;
  // The way back also rounds down: for 100 lines, (300 - 36) * 75 / 496 gives 39. Positions
  // outside the track clamp to the first or last top.
  const struct {
    size_t lines;
    int32_t thumbY, top;
  } tops[] = {
      {25, 300, 0},   {26, 531, 0}, {26, 532, 1},    {200, 36, 0},   {200, 532, 175},
      {200, 292, 90}, {200, 0, 0},  {200, 999, 175}, {100, 300, 39},
  };
  for (const auto& c : tops) EXPECT_EQ(BackLogTopAtThumb(c.thumbY, c.lines), c.top) << c.lines << " " << c.thumbY;
  EXPECT_EQ(BackLogMaxTop(25), 0);
  EXPECT_EQ(BackLogMaxTop(26), 1);
}

}  // namespace
