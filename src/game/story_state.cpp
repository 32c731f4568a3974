#include "game/story_state.h"

#include <algorithm>
#include <cstring>

#include "script/text_script.h"

ScreenStateBlock ScreenState[kScreenStateBlocks];
uint8_t PageReadBits[kPageReadBytes];
int32_t RequestedSlot = 0;
int32_t ResumePage = -1;
int32_t PrologueSkipRequested = 0;
int32_t SkipMode = 0;
int32_t AutoMode = 0;
int32_t MessageShown = 0;
int32_t PageWaiting = 0;
uint32_t PendingPicture = 0;
std::deque<BackLogEntry> BackLog;
std::vector<std::string> SeenBackgroundCodes;

void ClearScreenState() {
  for (ScreenStateBlock& block : ScreenState) block.kind = 0;
}

void SetScreenState(ScreenStateIndex block, uint8_t kind, std::string_view name, int32_t line) {
  if (name.size() > kScreenStateNameLimit)
    ThrowScriptError2(line, "名前が長すぎます。[%.*s]", int(name.size()), name.data());
  ScreenStateBlock& target = ScreenState[block];
  target.kind = kind;
  std::memset(target.name, 0, sizeof(target.name));
  std::memcpy(target.name, name.data(), name.size());
}

namespace {
bool IsPageNumber(int32_t page) { return page >= 0 && page < kGameClearedBit; }
uint8_t BitOf(int32_t n) { return uint8_t(0x80u >> (n % 8)); }
}  // namespace

void SetPageRead(int32_t page) {
  if (IsPageNumber(page)) PageReadBits[page / 8] |= BitOf(page);
}

int IsPageRead(int32_t page) { return IsPageNumber(page) && (PageReadBits[page / 8] & BitOf(page)) ? 1 : 0; }

void SetGameCleared() { PageReadBits[kGameClearedBit / 8] |= BitOf(kGameClearedBit); }

bool IsGameCleared() { return (PageReadBits[kGameClearedBit / 8] & BitOf(kGameClearedBit)) != 0; }

void SetLoadSlot(int32_t index) { RequestedSlot = index; }

int32_t GetLoadSlot() { return RequestedSlot; }

void AddBackLogEntry(BackLogEntry entry) {
  BackLog.push_back(std::move(entry));
  while (BackLog.size() > kBackLogLimit) BackLog.pop_front();
}
