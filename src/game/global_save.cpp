// The global save file and its place in the story pass.
#include "game/global_save.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "base/debug.h"
#include "base/services.h"
#include "game/game_data.h"
#include "game/save_bytes.h"
#include "game/save_file.h"
#include "game/save_slot_format.h"
#include "game/story_state.h"
#include "platform/file.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "scene/message_token.h"

namespace {
bool NameTaken(const std::string& path) { return IsRegularFile(path) || IsDirectory(path); }

// Moves the file that cannot be read to the first free "save00.dat.bad", "save00.dat.bad2"...;
// the name it now has, or empty when it stays where it is.
std::string SetAside() {
  // The names run from ".bad" without a number through ".bad2" to ".bad99". When all are taken the
  // answer is empty, as after a failed rename.
  for (int n = 1; n <= 99; ++n) {
    std::string aside = std::string(kGlobalSavePath) + ".bad";
    if (n > 1) aside += std::to_string(n);
    if (NameTaken(aside)) continue;
    // A failed rename ends the search; no later number is tried.
    return RenameFile(kGlobalSavePath, aside) ? aside : std::string();
  }
  return {};
}

void TellUnreadable(const std::string& aside) {
  char text[384];
  if (!aside.empty()) {
    std::snprintf(text, sizeof text,
                  "%s を読み込めませんでした。\n既読やおまけの記録は %s として残し、新しい記録で続けます。",
                  kGlobalSavePath, aside.c_str());
  } else {
    std::snprintf(
        text, sizeof text,
        "%s を読み込めませんでした。\nこのファイルは書き換えずに残します。今回の既読やおまけの記録は保存されません。",
        kGlobalSavePath);
  }
  ShowMessageBox(text, "そらなぎ３", MB_OK | MB_ICONWARNING);
}

// 63 bytes, which leaves room for the NUL in the 64-byte field.
constexpr size_t kHeroNameLimit = kGlobalHeroNameField - 1;

// A name field without its NUL ends at its last whole character.
std::string HeroNameOf(SaveReader& in) {
  return std::string(SjisTruncate(in.Field(kGlobalHeroNameField), kHeroNameLimit));
}

// The empty string ends a list, so empty names are left out: one in the middle would cut the list
// there, and the rest of the first list would be read as the second. "A", "", "B" is stored as
// "A", "B" and the end byte.
void WriteNames(SaveWriter& out, const std::vector<std::string>& names) {
  for (const std::string& name : names)
    if (!name.empty()) out.CString(name);
  out.U8(0);
}

// Names up to the empty string; false when the data ends first or a name is too long to be one.
bool ReadNames(SaveReader& in, std::vector<std::string>& names) {
  // Names read before a failure stay in the vector, so the caller keeps them.
  for (std::string name;;) {
    if (!in.CString(&name, kGlobalNameLimit)) return false;
    if (name.empty()) return true;
    names.push_back(name);
  }
}
}  // namespace

std::vector<uint8_t> EncodeGlobalSave(const GlobalSaveContents& contents) {
  // The head takes 4 + 64 + 64 + 2048 = 2180 bytes; the 2 more are the end bytes of two empty
  // lists.
  SaveWriter out(kGlobalSaveHeadSize + 2);
  out.I32(contents.lastSlot);
  out.Field(SjisTruncate(contents.heroName1, kHeroNameLimit), kGlobalHeroNameField);
  out.Field(SjisTruncate(contents.heroName2, kHeroNameLimit), kGlobalHeroNameField);
  // The bits fill the same 2048 bytes whatever the vector holds, because the lists are found right
  // behind them: 100 bytes are followed by 1948 zeros, 3000 are cut.
  const size_t bits = std::min(contents.pageRead.size(), kPageReadBytes);
  out.Bytes(contents.pageRead.data(), bits);
  out.Zeros(kPageReadBytes - bits);
  WriteNames(out, contents.sceneFlags);
  WriteNames(out, contents.seenBackgrounds);
  return std::move(out.Data());
}

std::optional<GlobalSaveContents> DecodeGlobalSave(std::span<const uint8_t> bytes) {
  SaveReader in(bytes);
  GlobalSaveContents contents;
  // The slot the save dialog preselects: one of the 99, or none.
  contents.lastSlot = std::clamp(in.I32(), int32_t(-1), int32_t(kLastSlotNumber - 1));
  contents.heroName1 = HeroNameOf(in);
  contents.heroName2 = HeroNameOf(in);
  contents.pageRead.resize(kPageReadBytes);
  in.Bytes(contents.pageRead.data(), kPageReadBytes);
  // The head is checked once, after its last field. Past this point bad data only shortens the
  // lists.
  if (!in.Ok()) return std::nullopt;
  // The second list begins where the first one ends, so it is read only when that end was found.
  if (ReadNames(in, contents.sceneFlags)) ReadNames(in, contents.seenBackgrounds);
  return contents;
}

GlobalSaveContents CurrentGlobalSave(const GameData& game, const StorySession& session) {
  GlobalSaveContents contents;
  contents.lastSlot = game.lastSavedSlot;
  // The bound stops the count at the buffer's size when a name part has no NUL.
  contents.heroName1.assign(HeroNamePart1, strnlen(HeroNamePart1, kHeroNameSize));
  contents.heroName2.assign(HeroNamePart2, strnlen(HeroNamePart2, kHeroNameSize));
  contents.pageRead.assign(game.pageRead.bytes.begin(), game.pageRead.bytes.end());
  contents.sceneFlags = session.sceneFlags;
  contents.seenBackgrounds = session.seenBackgroundCodes;
  return contents;
}

// Names are appended without a look for duplicates, so applying a record twice to one session
// would double them.
void ApplyGlobalSave(const GlobalSaveContents& contents, GameData& game, StorySession& session) {
  game.lastSavedSlot = contents.lastSlot;
  SetHeroNames(contents.heroName1, contents.heroName2);
  std::copy_n(contents.pageRead.begin(), std::min(contents.pageRead.size(), kPageReadBytes),
              game.pageRead.bytes.begin());
  session.sceneFlags.insert(session.sceneFlags.end(), contents.sceneFlags.begin(), contents.sceneFlags.end());
  session.seenBackgroundCodes.insert(session.seenBackgroundCodes.end(), contents.seenBackgrounds.begin(),
                                     contents.seenBackgrounds.end());
}

void LoadGlobalSaveFile(GameData& game, StorySession& session) {
  // Any file there counts, also one that cannot be opened: it must not be written over unseen.
  if (!IsRegularFile(kGlobalSavePath)) {
    KeepGlobalSaveFile(game, session);
    return;
  }
  std::optional<std::vector<uint8_t>> bytes = ReadFileBounded(kGlobalSavePath, kGlobalSaveFileLimit);
  // No bytes and a head cut short both give no contents and share the path below.
  std::optional<GlobalSaveContents> contents = bytes ? DecodeGlobalSave(*bytes) : std::nullopt;
  if (contents) {
    ApplyGlobalSave(*contents, game, session);
    return;
  }
  DebugPrintf("%s: cannot be read\n", kGlobalSavePath);
  const std::string aside = SetAside();
  if (aside.empty()) {
    DebugPrintf("%s: cannot be set aside; it is kept as it is\n", kGlobalSavePath);
    // From here on SaveGlobalSaveFile refuses to write. Both flags lie in the game data and
    // outlast the pass, so a later pass that fails here again shows no second box.
    game.globalSaveHeldBack = true;
    if (!std::exchange(game.globalSaveHeldBackTold, true)) TellUnreadable(aside);
    return;
  }
  DebugPrintf("%s: kept as %s\n", kGlobalSavePath, aside.c_str());
  TellUnreadable(aside);
  // The rename has freed the path. Nothing of the unread file was applied, so the new one holds
  // the game and session as they stand.
  KeepGlobalSaveFile(game, session);
}

bool SaveGlobalSaveFile(const GameData& game, const StorySession& session, int* error) {
  // This refusal leaves *error as it was, so a caller cannot tell the cause from it.
  if (game.globalSaveHeldBack) {
    DebugPrintf("%s: not written over\n", kGlobalSavePath);
    return false;
  }
  return ReplaceFileContents(kGlobalSavePath, EncodeGlobalSave(CurrentGlobalSave(game, session)), error);
}

bool KeepGlobalSaveFile(GameData& game, const StorySession& session) {
  if (game.globalSaveHeldBack) {
    // Never written over; the player was told when it could not be read.
    game.keptFiles.NoteHeldBack(kGlobalSavePath);
    return SaveGlobalSaveFile(game, session);
  }
  // Write takes 0 as success, so a failure that reports no cause must still give a non-zero value;
  // EIO fills in.
  return game.keptFiles.Write(kGlobalSavePath, "既読やおまけの記録は保存されていません。", [&] {
    int error = 0;
    return SaveGlobalSaveFile(game, session, &error) ? 0 : (error ? error : EIO);
  });
}
