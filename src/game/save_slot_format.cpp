/*
 * Turns a SaveSlotData into the bytes of a slot file and back. Encoder and decoder walk the same
 * fields in the same order, so a change to one needs the matching change in the other. The header
 * has fixed offsets, while the back log and the variables are lists that end with an empty string.
 * The decoder stops at the first failed check and gives its reason; the list's head reader takes
 * only the comment and the time.
 */
#include "game/save_slot_format.h"

#include <cstring>

#include "game/picture_commands.h"
#include "game/save_bytes.h"
#include "platform/sjis.h"

namespace {
// The highest kind each block may hold, in the file's order.
constexpr uint8_t kHighestKind[kScreenStateBlocks] = {3, 1, 1, 2, 2};

// Eight 16-bit values make 16 bytes, which fill offsets 40 to 55. The day of the week comes before
// the day, and ReadTime relies on the same order.
void WriteTime(SaveWriter& out, const LocalDateTime& t) {
  for (uint16_t v : {t.year, t.month, t.dayOfWeek, t.day, t.hour, t.minute, t.second, t.milliseconds}) out.U16(v);
}

LocalDateTime ReadTime(SaveReader& in) {
  LocalDateTime t;
  for (uint16_t* v : {&t.year, &t.month, &t.dayOfWeek, &t.day, &t.hour, &t.minute, &t.second, &t.milliseconds})
    *v = in.U16();
  return t;
}

// The thumbnail's header exactly as the game writes it: 140 x 105 bottom-up rows of 32 bits.
void WriteThumbnailHeader(SaveWriter& out) {
  // The fields add up to 40 bytes: 4 + 4 + 4 + 2 + 2 + 24. The positive height marks the rows as
  // bottom-up.
  out.U32(40);
  out.I32(kThumbnailWidth);
  out.I32(kThumbnailHeight);
  out.U16(1);
  out.U16(32);
  out.Zeros(24);  // compression, image size, resolutions, colours used and important
}
}  // namespace

bool IsThumbnailHeader(std::span<const uint8_t> block) {
  SaveReader in(block);
  const uint32_t size = in.U32();
  const int32_t width = in.I32();
  const int32_t height = in.I32();
  const uint16_t planes = in.U16();
  const uint16_t bits = in.U16();
  // The 24 bytes after the bit count are not compared, so a header that differs only there still
  // passes.
  return in.Ok() && size == 40 && width == kThumbnailWidth && height == kThumbnailHeight && planes == 1 && bits == 32;
}

std::vector<uint8_t> EncodeSaveSlot(const SaveSlotData& data) {
  SaveWriter out(kSaveBlocksOffset + sizeof(ScreenStateBlock) * kScreenStateBlocks + 2);
  out.U32(0);
  out.Field(SjisTruncate(data.comment, kSaveCommentLimit), kSaveCommentField);
  WriteTime(out, data.time);
  out.I32(data.page);
  WriteThumbnailHeader(out);
  const size_t pixels = std::min(data.thumbnail.size(), kThumbnailPixelBytes);
  out.Bytes(data.thumbnail.data(), pixels);
  // Pads up to the blocks' fixed offset. With a full thumbnail 100 + 58800 bytes are written so
  // far, which leaves 6736 zeros; a shorter thumbnail gets more.
  out.Zeros(kSaveSlotHeaderSize - out.Size());
  for (size_t i = 0; i < kScreenStateBlocks; ++i) {
    const ScreenStateBlock block = StoredScreenState(int(i), data.blocks[i]);
    out.U8(block.kind);
    out.Bytes(block.name, sizeof block.name);
  }
  // An empty text would read back as the end of the log, so it is left out; empty variable names
  // are skipped below for the same reason.
  for (const std::string& text : data.backLog)
    if (!text.empty()) out.CString(text);
  out.U8(0);
  for (const auto& [name, value] : data.variables) {
    if (name.empty()) continue;
    out.CString(name);
    out.I32(value);
  }
  out.U8(0);
  return std::move(out.Data());
}

std::optional<SaveSlotData> DecodeSaveSlot(std::span<const uint8_t> bytes, std::string* why) {
  auto refuse = [why](const char* reason) {
    if (why) *why = reason;
    return std::nullopt;
  };
  SaveReader in(bytes);
  SaveSlotData data;
  in.U32();
  data.comment = in.Field(kSaveCommentField);
  data.time = ReadTime(in);
  data.page = in.I32();
  // Must come before the subspan below, which needs at least the 60 bytes read so far.
  if (!in.Ok()) return refuse("the file ends inside its head");
  if (!IsThumbnailHeader(bytes.subspan(kSaveThumbnailOffset)))
    return refuse("the thumbnail header is not 140 x 105 x 32");
  data.thumbnail.resize(kThumbnailPixelBytes);
  in.Seek(kSaveThumbnailOffset + 40);
  in.Bytes(data.thumbnail.data(), data.thumbnail.size());
  in.Seek(kSaveBlocksOffset);
  for (size_t i = 0; i < kScreenStateBlocks; ++i) {
    ScreenStateBlock& block = data.blocks[i];
    block.kind = in.U8();
    in.Bytes(block.name, sizeof block.name);
    if (!in.Ok()) return refuse("the file ends inside the screen state");
    // The limit depends on the block's place: kind 2 is accepted in the fourth block but refused
    // in the second.
    if (block.kind > kHighestKind[i]) return refuse("a screen-state block has an unknown kind");
    // Checked before the name is used as a string, which needs a NUL inside the field.
    if (!std::memchr(block.name, 0, sizeof block.name)) return refuse("a screen-state name is not terminated");
    if (HasShortPictureCode(int(i), block)) return refuse("a picture code is shorter than seven characters");
    // Whatever else follows a name's NUL is ignored, as by readers that stop at the NUL.
    block = StoredScreenState(int(i), block);
  }
  for (std::string text;;) {
    if (!in.CString(&text, kSaveStringLimit)) return refuse("a back-log text runs past its end");
    if (text.empty()) break;
    data.backLog.push_back(text);
  }
  for (std::string name;;) {
    if (!in.CString(&name, kSaveStringLimit)) return refuse("a variable name runs past its end");
    if (name.empty()) break;
    const int32_t value = in.I32();
    if (!in.Ok()) return refuse("the file ends inside a variable");
    data.variables.emplace_back(name, value);
  }
  // Bytes after the variables' end mark are not looked at.
  return data;
}

SaveSlotHead DecodeSaveSlotHead(std::span<const uint8_t, kSaveListHeadSize> head) {
  SaveReader in(head);
  in.Seek(kSaveCommentOffset);
  SaveSlotHead result;
  result.comment = in.Field(kSaveCommentField);
  result.time = ReadTime(in);
  return result;
}
