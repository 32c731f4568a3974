// Slot files of the running game: the writer, the loader with its checks, the readers of the slot
// list and preview, delete and comment change.
#include "game/save_slot.h"

#include <cstdio>
#include <cstring>

#include "base/debug.h"
#include "base/services.h"
#include "game/game_data.h"
#include "game/gui_script.h"
#include "game/save_bytes.h"
#include "game/save_file.h"
#include "game/save_thumbnail.h"
#include "platform/file.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "script/script_command.h"
#include "script/text_script.h"
#include "script/variables.h"

namespace {
bool IsSlotNumber(int n) { return n >= kFirstSlotNumber && n <= kLastSlotNumber; }

// A page the run can start from: the beginning, or a page break with a command after it.
bool IsResumablePage(const TextScript& script, int32_t page) {
  // Pages -1 and 0 both stand for the beginning, so they pass even in a script without page
  // breaks.
  if (page == -1 || page == 0) return true;
  // The first break with the wanted number decides. When it is the script's last command the page
  // is refused, since nothing follows it to run.
  for (const ScriptCommand* node = script.FirstCommand(); node; node = node->NextCommand())
    if (node->type == CMD_PAGE && node->page == page) return node->NextCommand() != nullptr;
  return false;
}

// Nullopt for a number outside 1 to 99 as well as for a failed read, so callers need only one
// test.
std::optional<std::vector<uint8_t>> ReadSlot(int slotNumber) {
  if (!IsSlotNumber(slotNumber)) return std::nullopt;
  return ReadFileBounded(SaveSlotPath(slotNumber), kSaveSlotFileLimit);
}
}  // namespace

std::string SaveSlotPath(int slotNumber) {
  if (!IsSlotNumber(slotNumber)) return {};
  char name[32];
  // The number is padded to two digits: slot 7 gives "save/save07.dat".
  std::snprintf(name, sizeof name, "save/save%02d.dat", slotNumber);
  return name;
}

int WriteSaveFile(const GuiScript& gui, std::string_view path, std::string_view comment) {
  SaveSlotData data;
  data.comment = comment;
  data.time = GetLocalDateTime();
  data.page = gui.currentPage;
  data.thumbnail = MakeSaveThumbnail(gui);
  std::copy(gui.Session().screenState.begin(), gui.Session().screenState.end(), data.blocks.begin());
  // The back log is not kept: a loaded game starts its log afresh.
  for (const auto& [hash, entry] : gui.Variables().saved) data.variables.emplace_back(entry->name, entry->value);
  // The whole image is encoded in memory first, so the existing file is not touched until there is
  // something complete to put in its place.
  return ReplaceFileContents(path, EncodeSaveSlot(data)) ? 1 : 0;
}

int SaveToSlot(const GuiScript& gui, int slotNumber, std::string_view comment) {
  // Stops a bad number here, before its empty path could reach the writer.
  if (!IsSlotNumber(slotNumber)) return 0;
  return WriteSaveFile(gui, SaveSlotPath(slotNumber), comment);
}

namespace {
// The slot's contents when it can be loaded: the file reads and passes the checks, and its page is
// one the script (when there is one) can resume from. Nullopt otherwise, with a debug line.
std::optional<SaveSlotData> ReadLoadableSlot(int slotNumber, const TextScript* script) {
  const std::string path = SaveSlotPath(slotNumber);
  std::optional<std::vector<uint8_t>> bytes = ReadSlot(slotNumber);
  if (!bytes) {
    DebugPrintf("load: cannot read slot %d\n", slotNumber);
    return std::nullopt;
  }
  std::string why;
  std::optional<SaveSlotData> data = DecodeSaveSlot(*bytes, &why);
  if (!data) {
    DebugPrintf("load: %s: %s\n", path.c_str(), why.c_str());
    return std::nullopt;
  }
  // With no script there is no page list to compare with, so any page passes.
  if (script && !IsResumablePage(*script, data->page)) {
    DebugPrintf("load: %s: page %d is not in the script\n", path.c_str(), data->page);
    return std::nullopt;
  }
  return data;
}
}  // namespace

bool LoadSaveSlot(int slotNumber, GuiScript& script) {
  // The checks are all finished before the first change to the session, which is what leaves a
  // refused load without effects.
  std::optional<SaveSlotData> data = ReadLoadableSlot(slotNumber, &script);
  if (!data) return false;
  StorySession& session = script.Session();
  std::copy(data->blocks.begin(), data->blocks.end(), session.screenState.begin());
  // WriteSaveFile stores no texts, but the format allows them, so those a file does hold are added
  // in file order.
  session.backLog.clear();
  for (std::string& text : data->backLog) session.AddBackLogEntry({std::move(text), std::nullopt});
  // Cleared first, so that a variable the file does not name cannot survive from the game in
  // progress.
  LiveVariables.Clear();
  for (const auto& [name, value] : data->variables) LiveVariables.SetInt(name, value);
  // Taken after all the values are set, so that the committed copy, which the next save writes,
  // matches the loaded game.
  SnapshotVariables();
  session.resumePage = data->page;
  return true;
}

bool CheckSlotLoadable(const GameData& game, int slotNumber) {
  if (ReadLoadableSlot(slotNumber, game.currentScript)) return true;
  ShowLoadFailure(slotNumber);
  return false;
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
  // By now out has been filled even when the answer is 0, so callers must go by the result and not
  // by the buffer.
  return IsThumbnailHeader(out) ? 1 : 0;
}

// Zero means success here, unlike in the neighbouring functions; a bad number and a failed removal
// both give -1.
int DeleteSaveSlot(int slotNumber) { return IsSlotNumber(slotNumber) && RemoveFile(SaveSlotPath(slotNumber)) ? 0 : -1; }

int SetSaveSlotComment(int slotNumber, std::string_view text) {
  std::optional<std::vector<uint8_t>> bytes = ReadSlot(slotNumber);
  // The first 56 bytes are enough: the comment field covers bytes 4 to 39, so the copy below stays
  // inside the buffer. Nothing else is decoded, so a slot that fails the load checks can still get
  // a new comment.
  if (!bytes || bytes->size() < kSaveListHeadSize) return 0;
  SaveWriter comment;
  comment.Field(SjisTruncate(text, kSaveCommentLimit), kSaveCommentField);
  std::copy(comment.Data().begin(), comment.Data().end(), bytes->begin() + kSaveCommentOffset);
  return ReplaceFileContents(SaveSlotPath(slotNumber), *bytes) ? 1 : 0;
}
