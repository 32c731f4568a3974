// "save00.dat": what belongs to the player rather than to one slot: the slot last saved to, the
// two parts of the hero's name, the page-read bits, the scene flags and the background codes seen.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

inline constexpr const char* kGlobalSavePath = "save00.dat";
// The head record: last slot, the two name parts and the page-read bits.
inline constexpr size_t kGlobalSaveHeadSize = 2180;
inline constexpr size_t kGlobalHeroNameField = 64;
// Far beyond what a game gathers; a larger file is not read.
inline constexpr size_t kGlobalSaveFileLimit = size_t(4) << 20;
// Longest scene-flag name or background code read back.
inline constexpr size_t kGlobalNameLimit = 1024;

struct GlobalSaveContents {
  int32_t lastSlot = -1;
  std::string heroName1;  // at most 63 bytes are stored
  std::string heroName2;
  std::vector<uint8_t> pageRead;  // 2048 bytes; zeros when shorter
  std::vector<std::string> sceneFlags;
  std::vector<std::string> seenBackgrounds;
};

std::vector<uint8_t> EncodeGlobalSave(const GlobalSaveContents& contents);
// Nullopt when the head is cut short. The name lists end at their empty strings or, in a file cut
// short, at the last whole name; names longer than the limit end the reading there too.
std::optional<GlobalSaveContents> DecodeGlobalSave(std::span<const uint8_t> bytes);

struct GameData;
class StorySession;

// The running game's state (the global record, the hero names, the pass's scene flags and
// backgrounds seen), and back into it (the lists are appended to, as stored).
GlobalSaveContents CurrentGlobalSave(const GameData& game, const StorySession& session);
void ApplyGlobalSave(const GlobalSaveContents& contents, GameData& game, StorySession& session);

// Reads save00.dat into the game and the pass; writes the file from them as they stand when there
// is none. A file that cannot be opened or whose head is cut short is not read: it is renamed to
// "save00.dat.bad" (or ".bad2"...), the player is told, and a fresh file is written. When it
// cannot be renamed either, it is never written over while the game data lives.
void LoadGlobalSaveFile(GameData& game, StorySession& session);
// Writes save00.dat through a temporary file; false (the old file kept) when it cannot be written,
// with the cause (an errno value) in *error.
bool SaveGlobalSaveFile(const GameData& game, const StorySession& session, int* error = nullptr);
// Writes save00.dat as a pass ends (and when there is none yet): a file that cannot be written is
// told to the player, who may retry, and the game data notes that it is not up to date.
bool KeepGlobalSaveFile(GameData& game, const StorySession& session);
