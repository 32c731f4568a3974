// The layout of a save slot file: a 65636-byte header (comment, time, page, thumbnail), the five
// screen-state blocks, the back log and the committed variables, little-endian.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "game/story_state.h"
#include "platform/clock.h"

inline constexpr int kFirstSlotNumber = 1;
inline constexpr int kLastSlotNumber = 99;

inline constexpr size_t kSaveCommentOffset = 4;
inline constexpr size_t kSaveCommentField = 36;
inline constexpr size_t kSaveCommentLimit = 30;
inline constexpr size_t kSaveTimeOffset = 40;
inline constexpr size_t kSavePageOffset = 56;
// What the slot list reads: the comment and the time.
inline constexpr size_t kSaveListHeadSize = 56;
inline constexpr size_t kSaveThumbnailOffset = 60;
inline constexpr int32_t kThumbnailWidth = 140;
inline constexpr int32_t kThumbnailHeight = 105;
inline constexpr size_t kThumbnailPixelBytes = size_t(kThumbnailWidth) * 4 * size_t(kThumbnailHeight);
// The thumbnail as a packed DIB: its 40-byte header, the rows and the zeros after them.
inline constexpr size_t kSaveThumbnailBlockSize = 65576;
inline constexpr size_t kSaveSlotHeaderSize = kSaveThumbnailOffset + kSaveThumbnailBlockSize;
inline constexpr size_t kSaveBlocksOffset = kSaveSlotHeaderSize;
// Far beyond any save the game writes; a larger file is not read at all.
inline constexpr size_t kSaveSlotFileLimit = size_t(16) << 20;
// Longest back-log text or variable name a slot file may hold.
inline constexpr size_t kSaveStringLimit = 4096;

struct SaveSlotHead {
  std::string comment;
  LocalDateTime time;
};

// Everything a slot file holds.
struct SaveSlotData {
  std::string comment;  // at most kSaveCommentLimit bytes are stored
  LocalDateTime time;
  int32_t page = 0;
  std::vector<uint8_t> thumbnail;  // kThumbnailPixelBytes, bottom row first; zeros when shorter
  std::array<ScreenStateBlock, kScreenStateBlocks> blocks{};
  std::vector<std::string> backLog;
  std::vector<std::pair<std::string, int32_t>> variables;
};

// Whether the block starts with the thumbnail's header: 40 bytes, 140 x 105 bottom-up, 1 plane, 32
// bits.
bool IsThumbnailHeader(std::span<const uint8_t> block);
std::vector<uint8_t> EncodeSaveSlot(const SaveSlotData& data);
// The file's contents, or nullopt with the reason when the file is cut short, its thumbnail header
// is not the one the game writes, a block has an unknown kind or an unterminated name, or a string
// runs past the end of the file or its limit.
std::optional<SaveSlotData> DecodeSaveSlot(std::span<const uint8_t> bytes, std::string* why);
// The first kSaveListHeadSize bytes; the comment ends at its field's end even without a NUL.
SaveSlotHead DecodeSaveSlotHead(std::span<const uint8_t, kSaveListHeadSize> head);
