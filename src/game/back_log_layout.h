// The arithmetic of the back-log screen: the display lines the entries are cut into, the voice
// icons beside them, and the scroll bar's thumb for a top line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "game/story_state.h"
#include "platform/rect.h"

inline constexpr size_t kBackLogLineBytes = 46;
inline constexpr int32_t kBackLogVisibleLines = 25;
inline constexpr int32_t kBackLogLinePitch = 24;
// The thumb's top runs from here over kBackLogThumbTravel pixels.
inline constexpr int32_t kBackLogThumbTop = 36;
inline constexpr int32_t kBackLogThumbTravel = 496;
inline constexpr int32_t kBackLogThumbBottom = kBackLogThumbTop + kBackLogThumbTravel;

// One display line: bytes of an entry's text, or the blank line that follows every entry.
struct BackLogLine {
  size_t entry = 0;
  size_t begin = 0;
  size_t length = 0;
  bool blank = false;

  std::string_view Text(const std::deque<BackLogEntry>& log) const {
    return blank ? std::string_view() : std::string_view(log[entry].text).substr(begin, length);
  }
};

// Each entry cut at every line feed (dropped) and before a character that would take its line past
// kBackLogLineBytes, a two-byte character never split; then one blank line.
std::vector<BackLogLine> BackLogLines(const std::deque<BackLogEntry>& log);

enum class VoiceIcon { A, B, Unknown };
// The icon the voice's first letter picks.
VoiceIcon VoiceIconOf(std::string_view voice);

// The icon of an entry with a voice, in log coordinates: its first display line's top is 24 x line.
struct BackLogVoice {
  size_t entry = 0;
  int32_t line = 0;
  VoiceIcon icon = VoiceIcon::Unknown;
  Rect rect;  // 48 x 48 at (24, 24 x line)
};
std::vector<BackLogVoice> BackLogVoices(const std::deque<BackLogEntry>& log, const std::vector<BackLogLine>& lines);

// The highest top line: lines - 25, and 0 when everything fits.
int32_t BackLogMaxTop(size_t lines);
// The thumb's top for a top line.
int32_t BackLogThumbY(int32_t top, size_t lines);
// The top line the thumb's top (kept to its travel) points at.
int32_t BackLogTopAtThumb(int32_t thumbY, size_t lines);
