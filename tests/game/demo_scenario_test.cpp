// The demo's own text, as the message window shows it: every line of every message, with the hero
// names of its config.xml put in, ends left of the window's buttons; no line starts with 、 or 。;
// no message has more lines than the window shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/services.h"
#include "game/system_config.h"
#include "platform/cp932.h"
#include "platform/sjis.h"
#include "script/text_script.h"
#include "script/variables.h"
#include "support/test_support.h"

namespace {

// The message window's pane starts 24 pixels in and the buttons at x 752, so a line may be 728
// pixels wide: a two-byte character is 32 (the font size), a one-byte one 16. The pane is 140
// pixels high with lines of 35.
constexpr int kLineWidthLimit = 752 - 24;
constexpr int kLinesShown = 140 / 35;

std::string SourceFile(const std::string& relative) {
  const char* source = std::getenv("SN_SOURCE_DIR");
  if (!source) return {};
  auto bytes = LoadWholeFile(std::string(source) + "/" + relative);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

std::string ExpandHeroNames(std::string_view text, const SystemConfig& config) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const size_t n = SjisCharLength(text, i);
    if (n == 1 && text[i] == '#' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2')) {
      out += text[i + 1] == '1' ? config.heroName1 : config.heroName2;
      i += 2;
      continue;
    }
    out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

int LineWidth(std::string_view line) {
  int width = 0;
  for (size_t i = 0; i < line.size(); i += SjisCharLength(line, i)) width += SjisCharLength(line, i) == 2 ? 32 : 16;
  return width;
}

}  // namespace

TEST(DemoScenario, EveryLineFitsBesideTheWindowButtons) {
  const std::string scenario = SourceFile("demo/script/_start.txt");
  const std::string configText = SourceFile("demo/script/config.xml");
  if (scenario.empty() || configText.empty()) GTEST_SKIP() << "the demo's sources are not at SN_SOURCE_DIR";
  SystemConfig config;
  ReadSystemConfigText(Utf8ToCp932(configText), config);
  ASSERT_FALSE(config.heroName1.empty());

  TextScript script;
  script.Compile(Utf8ToCp932(scenario), "_start.txt");
  const std::string comma = Sjis(u8"、"), stop = Sjis(u8"。");
  int messages = 0;
  for (const ScriptCommand* node = script.FirstCommand(); node; node = node->NextCommand()) {
    if (node->type != CMD_MESSAGE) continue;
    ++messages;
    const std::string text = ExpandHeroNames(node->ArgText(0), config);
    int lines = 0;
    for (size_t start = 0; start <= text.size(); ++lines) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      const std::string_view line = std::string_view(text).substr(start, end - start);
      SCOPED_TRACE(Cp932ToUtf8(line) + " (line " + std::to_string(node->line) + ")");
      EXPECT_LE(LineWidth(line), kLineWidthLimit);
      EXPECT_NE(line.substr(0, 2), comma);
      EXPECT_NE(line.substr(0, 2), stop);
      start = end + 1;
    }
    EXPECT_LE(lines, kLinesShown) << Cp932ToUtf8(text);
  }
  EXPECT_GT(messages, 10);
  LiveVariables.Clear();
  SavedVariables.Clear();
}
