// What a story pass shares across the front end: the five screen-state blocks a save stores, the
// page-read marks, the back log, the scene flags and the backgrounds seen.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One block of what the screen and the sound show; a save stores the five of them as they are.
struct ScreenStateBlock {
  uint8_t kind = 0;  // 0 nothing; the other kinds depend on the block
  char name[31] = {};

  // The name: the bytes before the first NUL (all of them when there is none).
  std::string_view Name() const { return {name, strnlen(name, sizeof name)}; }
  // A text kept after the name's NUL and ended by a NUL of its own, which readers of the name never
  // see: the background block of a character picture keeps there what the character was drawn
  // over. Empty when there is none.
  std::string_view Backdrop() const;
  // Puts the text after the name's NUL and zeros the rest of the field; nothing is kept when it
  // does not fit with both NULs (false).
  bool SetBackdrop(std::string_view text);
};
static_assert(sizeof(ScreenStateBlock) == 32);

enum ScreenStateIndex : int {
  kStateBackground = 0,       // a BackgroundKind
  kStateSecondCharacter = 1,  // 0 none, 1 shown
  kStateMusic = 2,            // 0 off, 1 playing
  kStateEffect1 = 3,          // an EffectKind
  kStateEffect2 = 4,
  kScreenStateBlocks = 5,
};
inline constexpr size_t kScreenStateNameLimit = sizeof(ScreenStateBlock::name) - 1;

// The kinds of the background block and of the two effect blocks, as a save stores them.
enum class BackgroundKind : uint8_t { Black = 0, White = 1, Composed = 2, Character = 3 };
enum class EffectKind : uint8_t { Off = 0, Once = 1, Looping = 2 };
template <typename Kind>
constexpr uint8_t KindCode(Kind kind) {
  return static_cast<uint8_t>(kind);
}

using ScreenState = std::array<ScreenStateBlock, kScreenStateBlocks>;

// One bit per page break number, 0x80 >> (n % 8) of byte n / 8; the last bit records that the game
// has been cleared and is no page.
inline constexpr size_t kPageReadBytes = 2048;
inline constexpr int32_t kGameClearedBit = int32_t(kPageReadBytes * 8) - 1;
class PageReadMarks {
 public:
  // Pages outside 0 to kGameClearedBit - 1 are neither recorded nor read.
  void SetRead(int32_t page);
  bool IsRead(int32_t page) const;
  void SetGameCleared();
  bool IsGameCleared() const;
  void Clear() { bytes.fill(0); }

  std::array<uint8_t, kPageReadBytes> bytes{};
};

// One past message as the back-log screen shows it and a save stores it.
struct BackLogEntry {
  std::string text;                  // after hero-name expansion
  std::optional<std::string> voice;  // the voice of the adjacent voice command
};
inline constexpr size_t kBackLogLimit = 60;

// What one pass of the story loop keeps across the runs inside it: a slot load fills the blocks
// before the run starts, and a replay runs a second run inside the same pass.
class StorySession {
 public:
  // Every kind becomes 0 (the names stay as they were).
  void ClearScreenState();
  // Stores kind and name; a name that does not fit is a script error at the command's line.
  void SetScreenState(ScreenStateIndex block, uint8_t kind, std::string_view name, int32_t line);
  // Appends the entry and drops the oldest beyond the limit.
  void AddBackLogEntry(BackLogEntry entry);
  // The back log as a page starts (a run starts or a page break moves on), and back to it when
  // the page is run again from its start.
  void KeepPageStartBackLog() { pageStartBackLog_ = backLog; }
  void RestorePageStartBackLog() { backLog = pageStartBackLog_; }
  bool IsSceneFlagSet(std::string_view name) const;
  // Keeps the flag once, upper-cased.
  void AddSceneFlag(std::string_view name);
  // The pass's lists and blocks, as a pass starts and ends.
  void Clear();

  ScreenState screenState{};
  std::deque<BackLogEntry> backLog;
  std::vector<std::string> sceneFlags;
  // Three-character codes of the backgrounds shown so far.
  std::vector<std::string> seenBackgroundCodes;
  // The page the pass's run starts from; -1 the beginning.
  int32_t resumePage = -1;

 private:
  std::deque<BackLogEntry> pageStartBackLog_;
};

// How the page waits pass on: the skip button, Shift held, or not at all.
enum class SkipMode : int32_t { Off = 0, Button = 1, Shift = 2 };

// Picture-change flags: the last change is on screen already; a composed picture waits.
inline constexpr uint32_t kPictureShown = 1;
inline constexpr uint32_t kPictureWaiting = 2;
