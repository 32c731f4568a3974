// What a story pass shares across the front end: the five screen-state blocks a save stores, the
// page-read bits, the skip, auto and picture-change states, the requested load slot and the back
// log.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One block of what the screen and the sound show; a save stores the five of them as they are.
struct ScreenStateBlock {
  uint8_t kind = 0;  // 0 nothing; the other kinds depend on the block
  char name[31] = {};
};
static_assert(sizeof(ScreenStateBlock) == 32);

enum ScreenStateIndex : int {
  kStateBackground = 0,       // 0 black, 1 white, 2 composed background, 3 character picture
  kStateSecondCharacter = 1,  // 0 none, 1 shown
  kStateMusic = 2,            // 0 off, 1 playing
  kStateEffect1 = 3,          // 0 off, 1 played once, 2 looping
  kStateEffect2 = 4,
  kScreenStateBlocks = 5,
};
inline constexpr size_t kScreenStateNameLimit = sizeof(ScreenStateBlock::name) - 1;

extern ScreenStateBlock ScreenState[kScreenStateBlocks];
// Every kind becomes 0 (the names stay as they were).
void ClearScreenState();
// Stores kind and name; a name that does not fit is a script error at the command's line.
void SetScreenState(ScreenStateIndex block, uint8_t kind, std::string_view name, int32_t line);

// One bit per page break number, 0x80 >> (n % 8) of byte n / 8; the last bit records that the game
// has been cleared and is no page.
inline constexpr size_t kPageReadBytes = 2048;
inline constexpr int32_t kGameClearedBit = int32_t(kPageReadBytes * 8) - 1;
extern uint8_t PageReadBits[kPageReadBytes];
// Pages outside 0 to kGameClearedBit - 1 are neither recorded nor read.
void SetPageRead(int32_t page);
int IsPageRead(int32_t page);
void SetGameCleared();
bool IsGameCleared();

extern int32_t RequestedSlot;          // slot index of a requested load
extern int32_t ResumePage;             // page a pass runs from; -1 the beginning
extern int32_t PrologueSkipRequested;  // the title asked to skip the prologue
extern int32_t SkipMode;               // 0 off, 1 skip button, 2 Shift held
extern int32_t AutoMode;               // 1 while auto-advance is on
extern int32_t MessageShown;           // a message was shown since the last page break
extern int32_t PageWaiting;            // 1 while a page break waits for the player's click
// Picture-change flags: 1 the last change is on screen already, 2 a composed picture waits.
extern uint32_t PendingPicture;
inline constexpr uint32_t kPictureShown = 1;
inline constexpr uint32_t kPictureWaiting = 2;

void SetLoadSlot(int32_t index);
int32_t GetLoadSlot();

// One past message as the back-log screen shows it and a save stores it.
struct BackLogEntry {
  std::string text;                  // after hero-name expansion
  std::optional<std::string> voice;  // the voice of the adjacent voice command
};
inline constexpr size_t kBackLogLimit = 60;
extern std::deque<BackLogEntry> BackLog;
// Appends the entry and drops the oldest beyond the limit.
void AddBackLogEntry(BackLogEntry entry);

// Three-character codes of the backgrounds shown so far.
extern std::vector<std::string> SeenBackgroundCodes;
