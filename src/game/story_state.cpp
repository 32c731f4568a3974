/*
 * Holds the state of a story pass and the rules for changing it: block names with a second text
 * packed behind them, a back log of limited length, scene flags compared without case, and a
 * bitmap of read pages. SetScreenState wipes the whole name field, so a backdrop has to be set
 * after it.
 */
#include "game/story_state.h"

#include <algorithm>
#include <cstring>

#include "platform/sjis.h"
#include "script/text_script.h"

std::string_view ScreenStateBlock::Backdrop() const {
  // The name "ABC" puts the text at byte 4, which leaves room for 26 bytes and the closing NUL. A
  // 30-byte name leaves none.
  const size_t start = Name().size() + 1;
  if (start >= sizeof name) return {};
  const char* text = name + start;
  const size_t length = strnlen(text, sizeof name - start);
  // A text that runs to the field's end without a NUL counts as none.
  return start + length < sizeof name ? std::string_view(text, length) : std::string_view();
}

bool ScreenStateBlock::SetBackdrop(std::string_view text) {
  const std::string copy(text.substr(0, text.find('\0')));  // the text may lie in this very field
  const size_t start = Name().size() + 1;
  if (start < sizeof name) std::memset(name + start, 0, sizeof name - start);
  if (copy.empty()) return true;
  // The old backdrop is already zeroed here, so a text that is too long leaves the block without
  // one.
  if (start + copy.size() >= sizeof name) return false;
  std::memcpy(name + start, copy.data(), copy.size());
  return true;
}

void StorySession::ClearScreenState() {
  for (ScreenStateBlock& block : screenState) block.kind = 0;
}

void StorySession::SetScreenState(ScreenStateIndex block, uint8_t kind, std::string_view name, int32_t line) {
  if (name.size() > kScreenStateNameLimit)
    ThrowScriptError2(line, "名前が長すぎます。[%.*s]", int(name.size()), name.data());
  ScreenStateBlock& target = screenState[block];
  target.kind = kind;
  std::memset(target.name, 0, sizeof(target.name));
  std::memcpy(target.name, name.data(), name.size());
}

void StorySession::AddBackLogEntry(BackLogEntry entry) {
  backLog.push_back(std::move(entry));
  while (backLog.size() > kBackLogLimit) backLog.pop_front();
}

bool StorySession::IsSceneFlagSet(std::string_view name) const {
  return std::any_of(sceneFlags.begin(), sceneFlags.end(),
                     [&](const std::string& flag) { return SjisEqualNoCase(flag, name); });
}

void StorySession::AddSceneFlag(std::string_view name) {
  if (!IsSceneFlagSet(name)) sceneFlags.push_back(SjisToUpper(name));
}

// resumePage is not reset and keeps its value.
void StorySession::Clear() {
  sceneFlags.clear();
  ClearScreenState();
  backLog.clear();
  pageStartBackLog_.clear();
  seenBackgroundCodes.clear();
}

namespace {
// The last bit, 2048 * 8 - 1 = 16383, is the cleared mark, so pages end at 16382.
bool IsPageNumber(int32_t page) { return page >= 0 && page < kGameClearedBit; }
// Bits count from the high end: page 10 is 0x20 in byte 1.
uint8_t BitOf(int32_t n) { return uint8_t(0x80u >> (n % 8)); }
}  // namespace

void PageReadMarks::SetRead(int32_t page) {
  if (IsPageNumber(page)) bytes[size_t(page / 8)] |= BitOf(page);
}

bool PageReadMarks::IsRead(int32_t page) const {
  return IsPageNumber(page) && (bytes[size_t(page / 8)] & BitOf(page)) != 0;
}

void PageReadMarks::SetGameCleared() { bytes[kGameClearedBit / 8] |= BitOf(kGameClearedBit); }

bool PageReadMarks::IsGameCleared() const { return (bytes[kGameClearedBit / 8] & BitOf(kGameClearedBit)) != 0; }
