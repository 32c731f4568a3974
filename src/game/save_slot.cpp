// The slot file format, its writer from the running game and its loader into it.
#include "game/save_slot.h"

#include <cstdio>
#include <cstring>

#include "base/debug.h"
#include "base/services.h"
#include "game/save_bytes.h"
#include "game/save_file.h"
#include "game/save_thumbnail.h"
#include "platform/file.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "script/interpreter.h"
#include "script/script_command.h"
#include "script/text_script.h"
#include "script/variables.h"

namespace {
// The highest kind each block may hold, in the file's order.
constexpr uint8_t kHighestKind[kScreenStateBlocks] = {3, 1, 1, 2, 2};

bool IsSlotNumber(int n) { return n >= kFirstSlotNumber && n <= kLastSlotNumber; }

void WriteTime(SaveWriter& out, const LocalDateTime& t) {
  for (uint16_t v : {t.year, t.month, t.dayOfWeek, t.day, t.hour, t.minute, t.second, t.milliseconds}) out.U16(v);
}

LocalDateTime ReadTime(SaveReader& in) {
  LocalDateTime t;
  for (uint16_t* v : {&t.year, &t.month, &t.dayOfWeek, &t.day, &t.hour, &t.minute, &t.second, &t.milliseconds})
    *v = in.U16();
  return t;
}

std::string CommentOf(const uint8_t* field) {
  const void* nul = std::memchr(field, 0, kSaveCommentField);
  const size_t n = nul ? size_t(static_cast<const uint8_t*>(nul) - field) : kSaveCommentField;
  return std::string(reinterpret_cast<const char*>(field), n);
}

// The thumbnail's header exactly as the game writes it: 140 x 105 bottom-up rows of 32 bits.
void WriteThumbnailHeader(SaveWriter& out) {
  out.U32(40);
  out.I32(kThumbnailWidth);
  out.I32(kThumbnailHeight);
  out.U16(1);
  out.U16(32);
  out.Zeros(24);  // compression, image size, resolutions, colours used and important
}

bool ThumbnailHeaderValid(SaveReader& in) {
  const uint32_t size = in.U32();
  const int32_t width = in.I32();
  const int32_t height = in.I32();
  const uint16_t planes = in.U16();
  const uint16_t bits = in.U16();
  return in.Ok() && size == 40 && width == kThumbnailWidth && height == kThumbnailHeight && planes == 1 && bits == 32;
}

// A page the run can start from: the beginning, or a page break with a command after it.
bool IsResumablePage(const TextScript& script, int32_t page) {
  if (page == -1 || page == 0) return true;
  for (const ScriptCommand* node = script.FirstCommand(); node; node = node->NextCommand())
    if (node->type == CMD_PAGE && node->page == page) return node->NextCommand() != nullptr;
  return false;
}

std::optional<std::vector<uint8_t>> ReadSlot(int slotNumber) {
  if (!IsSlotNumber(slotNumber)) return std::nullopt;
  return ReadFileBounded(SaveSlotPath(slotNumber), kSaveSlotFileLimit);
}
}  // namespace

std::string SaveSlotPath(int slotNumber) {
  if (!IsSlotNumber(slotNumber)) return {};
  char name[32];
  std::snprintf(name, sizeof name, "save/save%02d.dat", slotNumber);
  return name;
}

std::vector<uint8_t> EncodeSaveSlot(const SaveSlotData& data) {
  SaveWriter out;
  out.U32(0);
  out.Field(SjisTruncate(data.comment, kSaveCommentLimit), kSaveCommentField);
  WriteTime(out, data.time);
  out.I32(data.page);
  WriteThumbnailHeader(out);
  const size_t pixels = std::min(data.thumbnail.size(), kThumbnailPixelBytes);
  out.Bytes(data.thumbnail.data(), pixels);
  out.Zeros(kSaveSlotHeaderSize - out.Size());
  for (const ScreenStateBlock& block : data.blocks) {
    out.U8(block.kind);
    out.Field(std::string_view(block.name, sizeof block.name), sizeof block.name);
  }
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
  uint8_t comment[kSaveCommentField];
  in.U32();
  in.Bytes(comment, sizeof comment);
  data.comment = CommentOf(comment);
  data.time = ReadTime(in);
  data.page = in.I32();
  if (!in.Ok()) return refuse("the file ends inside its head");
  if (!ThumbnailHeaderValid(in)) return refuse("the thumbnail header is not 140 x 105 x 32");
  data.thumbnail.resize(kThumbnailPixelBytes);
  in.Seek(kSaveThumbnailOffset + 40);
  in.Bytes(data.thumbnail.data(), data.thumbnail.size());
  in.Seek(kSaveBlocksOffset);
  for (size_t i = 0; i < kScreenStateBlocks; ++i) {
    ScreenStateBlock& block = data.blocks[i];
    block.kind = in.U8();
    in.Bytes(block.name, sizeof block.name);
    if (!in.Ok()) return refuse("the file ends inside the screen state");
    if (block.kind > kHighestKind[i]) return refuse("a screen-state block has an unknown kind");
    if (!std::memchr(block.name, 0, sizeof block.name)) return refuse("a screen-state name is not terminated");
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
  return data;
}

SaveSlotHead DecodeSaveSlotHead(std::span<const uint8_t, kSaveListHeadSize> head) {
  SaveReader in(head);
  in.Seek(kSaveTimeOffset);
  SaveSlotHead result;
  result.comment = CommentOf(head.data() + kSaveCommentOffset);
  result.time = ReadTime(in);
  return result;
}

int WriteSaveFile(std::string_view path, std::string_view comment) {
  SaveSlotData data;
  data.comment = comment;
  data.time = GetLocalDateTime();
  data.page = CurrentPage;
  data.thumbnail = MakeSaveThumbnail();
  std::copy(std::begin(ScreenState), std::end(ScreenState), data.blocks.begin());
  // The back log is not kept: a loaded game starts its log afresh.
  for (const auto& [hash, entry] : SavedVariables) data.variables.emplace_back(entry->name, entry->value);
  return ReplaceFileContents(path, EncodeSaveSlot(data)) ? 1 : 0;
}

int SaveToSlot(int slotNumber, std::string_view comment) {
  if (!IsSlotNumber(slotNumber)) return 0;
  return WriteSaveFile(SaveSlotPath(slotNumber), comment);
}

bool LoadSaveSlot(int slotNumber, const TextScript& script) {
  const std::string path = SaveSlotPath(slotNumber);
  std::optional<std::vector<uint8_t>> bytes = ReadSlot(slotNumber);
  if (!bytes) {
    DebugPrintf("load: cannot read slot %d\n", slotNumber);
    return false;
  }
  std::string why;
  std::optional<SaveSlotData> data = DecodeSaveSlot(*bytes, &why);
  if (!data) {
    DebugPrintf("load: %s: %s\n", path.c_str(), why.c_str());
    return false;
  }
  if (!IsResumablePage(script, data->page)) {
    DebugPrintf("load: %s: page %d is not in the script\n", path.c_str(), data->page);
    return false;
  }
  std::copy(data->blocks.begin(), data->blocks.end(), std::begin(ScreenState));
  BackLog.clear();
  for (std::string& text : data->backLog) AddBackLogEntry({std::move(text), std::nullopt});
  LiveVariables.Clear();
  for (const auto& [name, value] : data->variables) LiveVariables.SetInt(name, value);
  SnapshotVariables();
  ResumePage = data->page;
  return true;
}

void ShowLoadFailure(int slotNumber) {
  char text[96];
  std::snprintf(text, sizeof text, "セーブデータ %02d を読み込めませんでした。", slotNumber);
  ShowMessageBox(text, "そらなぎ３", MB_OK | MB_ICONWARNING);
}

int SaveSlotExists(int slotNumber) { return IsSlotNumber(slotNumber) && FileExists(SaveSlotPath(slotNumber)); }

int ReadSaveSlotHeader(int slotNumber, std::span<uint8_t, kSaveListHeadSize> out) {
  if (!IsSlotNumber(slotNumber)) return 0;
  File file = File::OpenRead(SaveSlotPath(slotNumber));
  return file && file.ReadAt(out.data(), out.size(), 0) == int64_t(out.size()) ? 1 : 0;
}

int ReadSaveSlotThumbnail(int slotNumber, std::span<uint8_t, kSaveThumbnailBlockSize> out) {
  if (!IsSlotNumber(slotNumber)) return 0;
  File file = File::OpenRead(SaveSlotPath(slotNumber));
  if (!file || file.ReadAt(out.data(), out.size(), kSaveThumbnailOffset) != int64_t(out.size())) return 0;
  SaveReader in(out);
  return ThumbnailHeaderValid(in) ? 1 : 0;
}

int DeleteSaveSlot(int slotNumber) { return IsSlotNumber(slotNumber) && RemoveFile(SaveSlotPath(slotNumber)) ? 0 : -1; }

int SetSaveSlotComment(int slotNumber, std::string_view text) {
  std::optional<std::vector<uint8_t>> bytes = ReadSlot(slotNumber);
  if (!bytes || bytes->size() < kSaveListHeadSize) return 0;
  SaveWriter comment;
  comment.Field(SjisTruncate(text, kSaveCommentLimit), kSaveCommentField);
  std::copy(comment.Data().begin(), comment.Data().end(), bytes->begin() + kSaveCommentOffset);
  return ReplaceFileContents(SaveSlotPath(slotNumber), *bytes) ? 1 : 0;
}
