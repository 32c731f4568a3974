// The global save file and its place in the story pass.
#include "game/global_save.h"

#include <algorithm>
#include <cstring>

#include "base/debug.h"
#include "base/services.h"
#include "game/game_data.h"
#include "game/save_bytes.h"
#include "game/save_file.h"
#include "game/story_state.h"
#include "platform/sjis.h"
#include "scene/message_token.h"

namespace {
constexpr size_t kHeroNameLimit = kGlobalHeroNameField - 1;

// A name field without its NUL ends at its last whole character.
std::string HeroNameOf(SaveReader& in) {
  return std::string(SjisTruncate(in.Field(kGlobalHeroNameField), kHeroNameLimit));
}

void WriteNames(SaveWriter& out, const std::vector<std::string>& names) {
  for (const std::string& name : names)
    if (!name.empty()) out.CString(name);
  out.U8(0);
}

// Names up to the empty string; false when the data ends first or a name is too long to be one.
bool ReadNames(SaveReader& in, std::vector<std::string>& names) {
  for (std::string name;;) {
    if (!in.CString(&name, kGlobalNameLimit)) return false;
    if (name.empty()) return true;
    names.push_back(name);
  }
}
}  // namespace

std::vector<uint8_t> EncodeGlobalSave(const GlobalSaveContents& contents) {
  SaveWriter out(kGlobalSaveHeadSize + 2);
  out.I32(contents.lastSlot);
  out.Field(SjisTruncate(contents.heroName1, kHeroNameLimit), kGlobalHeroNameField);
  out.Field(SjisTruncate(contents.heroName2, kHeroNameLimit), kGlobalHeroNameField);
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
  contents.lastSlot = in.I32();
  contents.heroName1 = HeroNameOf(in);
  contents.heroName2 = HeroNameOf(in);
  contents.pageRead.resize(kPageReadBytes);
  in.Bytes(contents.pageRead.data(), kPageReadBytes);
  if (!in.Ok()) return std::nullopt;
  if (ReadNames(in, contents.sceneFlags)) ReadNames(in, contents.seenBackgrounds);
  return contents;
}

GlobalSaveContents CurrentGlobalSave(const GameData& game, const StorySession& session) {
  GlobalSaveContents contents;
  contents.lastSlot = game.lastSavedSlot;
  contents.heroName1.assign(HeroNamePart1, strnlen(HeroNamePart1, kHeroNameSize));
  contents.heroName2.assign(HeroNamePart2, strnlen(HeroNamePart2, kHeroNameSize));
  contents.pageRead.assign(game.pageRead.bytes.begin(), game.pageRead.bytes.end());
  contents.sceneFlags = session.sceneFlags;
  contents.seenBackgrounds = session.seenBackgroundCodes;
  return contents;
}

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
  if (!FileExists(kGlobalSavePath)) {
    SaveGlobalSaveFile(game, session);
    return;
  }
  std::optional<std::vector<uint8_t>> bytes = ReadFileBounded(kGlobalSavePath, kGlobalSaveFileLimit);
  std::optional<GlobalSaveContents> contents = bytes ? DecodeGlobalSave(*bytes) : std::nullopt;
  if (!contents) {
    DebugPrintf("%s: cannot be read\n", kGlobalSavePath);
    return;
  }
  ApplyGlobalSave(*contents, game, session);
}

bool SaveGlobalSaveFile(const GameData& game, const StorySession& session) {
  return ReplaceFileContents(kGlobalSavePath, EncodeGlobalSave(CurrentGlobalSave(game, session)));
}
