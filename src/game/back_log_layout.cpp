/*
 * Turns the back log into display lines, places the voice icons beside them and converts between a
 * top line and the scroll thumb's position. BackLogLines comes first: BackLogVoices takes its
 * result, and the scroll functions need its line count. The functions keep no state, and the lines
 * refer to entries by index and byte offset, so they are valid only for an unchanged log.
 */
#include "game/back_log_layout.h"

#include <algorithm>

#include "platform/sjis.h"

namespace {
constexpr int32_t kIconLeft = 24;
constexpr int32_t kIconSize = 48;
}  // namespace

std::vector<BackLogLine> BackLogLines(const std::deque<BackLogEntry>& log) {
  std::vector<BackLogLine> lines;
  for (size_t entry = 0; entry < log.size(); ++entry) {
    const std::string_view text = log[entry].text;
    BackLogLine line{entry, 0, 0, false};
    bool open = false;
    // open tells whether line holds characters not yet pushed. A line feed with nothing open gives
    // an empty line, but one at the end of the text adds no further line. Fifty one-byte
    // characters give lines of 46 and 4 bytes.
    for (size_t i = 0; i < text.size();) {
      if (text[i] == '\n') {
        if (!open) line.begin = i;
        line.length = i - line.begin;
        lines.push_back(line);
        open = false;
        ++i;
        continue;
      }
      const size_t size = SjisCharLength(text, i);
      if (!open) {
        line = {entry, i, 0, false};
        open = true;
      } else if (i + size - line.begin > kBackLogLineBytes) {
        line.length = i - line.begin;
        lines.push_back(line);
        line = {entry, i, 0, false};
      }
      i += size;
      line.length = i - line.begin;
    }
    if (open) lines.push_back(line);
    lines.push_back({entry, 0, 0, true});
  }
  return lines;
}

VoiceIcon VoiceIconOf(std::string_view voice) {
  if (voice.empty()) return VoiceIcon::Unknown;
  switch (voice.front()) {
    case 'A':
    case 'a': return VoiceIcon::A;
    case 'B':
    case 'b': return VoiceIcon::B;
    default: return VoiceIcon::Unknown;
  }
}

std::vector<BackLogVoice> BackLogVoices(const std::deque<BackLogEntry>& log, const std::vector<BackLogLine>& lines) {
  std::vector<BackLogVoice> voices;
  for (size_t i = 0; i < lines.size(); ++i) {
    const BackLogLine& line = lines[i];
    // Only an entry's first line passes. Even an entry with empty text has one, its blank line.
    if (i > 0 && lines[i - 1].entry == line.entry) continue;
    const auto& voice = log[line.entry].voice;
    if (!voice) continue;
    const int32_t top = kBackLogLinePitch * int32_t(i);
    voices.push_back(
        {line.entry, int32_t(i), VoiceIconOf(*voice), Rect{kIconLeft, top, kIconLeft + kIconSize, top + kIconSize}});
  }
  return voices;
}

int32_t BackLogMaxTop(size_t lines) {
  return lines > size_t(kBackLogVisibleLines) ? int32_t(lines) - kBackLogVisibleLines : 0;
}

// With 100 lines the highest top is 75, and top 30 gives 36 + 30 * 496 / 75 = 234. Division rounds
// down here and in BackLogTopAtThumb, which answers 29 for 234, so the two are not exact inverses.
int32_t BackLogThumbY(int32_t top, size_t lines) {
  const int32_t maxTop = BackLogMaxTop(lines);
  if (maxTop == 0) return kBackLogThumbTop;
  top = std::clamp(top, int32_t(0), maxTop);
  return kBackLogThumbTop + int32_t(int64_t(top) * kBackLogThumbTravel / maxTop);
}

int32_t BackLogTopAtThumb(int32_t thumbY, size_t lines) {
  thumbY = std::clamp(thumbY, kBackLogThumbTop, kBackLogThumbBottom);
  return int32_t(int64_t(thumbY - kBackLogThumbTop) * BackLogMaxTop(lines) / kBackLogThumbTravel);
}
