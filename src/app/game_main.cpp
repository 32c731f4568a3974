// The game main: the data, the shared resources and the story loop of passes.
#include <string>
#include <vector>

#include "app/frame.h"
#include "app/program_entry.h"
#include "app/worker_threads.h"
#include "archive/archive.h"
#include "base/act.h"
#include "base/debug.h"
#include "base/services.h"
#include "base/settings.h"
#include "game/ending_command.h"
#include "game/game_data.h"
#include "game/gui_script.h"
#include "game/image_by_name.h"
#include "game/menu_items.h"
#include "game/quick_save.h"
#include "game/sound_volume.h"
#include "game/story_state.h"
#include "game/system_config.h"
#include "game/system_screens.h"
#include "platform/file.h"
#include "platform/font.h"
#include "scene/widget_resources.h"
#include "script/script_command.h"
#include "script/variables.h"
#include "sound/sound_system.h"
#include "sound/system_sounds.h"
#include "surface/surface.h"

namespace {
constexpr uint32_t kPassGreyedItems[] = {kMenuBackToTitle, kMenuSave, kMenuLoad, kMenuDebugWindow, kMenuStepBack};

constexpr uint32_t kSettingsItems[] = {kMenuSoundSettings, kMenuSystemSettings, kMenuHeroName};

// Runs before the logo and again at the start of each story pass, so whatever a pass enabled is
// off when the next begins.
void GreyPassItems() {
  for (uint32_t id : kPassGreyedItems) EnableGameMenuItem(id, false);
}

// The settings dialogs wait while the logo shows.
void BrandLogo(GameData& game) {
  for (uint32_t id : kSettingsItems) EnableGameMenuItem(id, false);
  // Only a ScriptException is swallowed, so the items below are enabled again after one. A quit is
  // an ExceptionHandle and passes through, leaving them off as the run ends.
  IgnoreScriptRequests([&] { ShowBrandLogo(game); });
  for (uint32_t id : kSettingsItems) EnableGameMenuItem(id, true);
}

size_t UsedBytes(MemoryPool& pool) {
  size_t used = 0;
  pool.GetStats(&used, nullptr, nullptr, nullptr);
  return used;
}

// Called between passes, when the script's arguments, links and commands should all have been
// given back; bytes still in use mean that the pass kept some.
void CheckPoolsEmpty() {
  if (UsedBytes(ScriptArgPool) != 0) AssertBox("alloc_size == 0", "main", __LINE__, nullptr);
  if (UsedBytes(ScriptArgLinkPool) != 0) AssertBox("alloc_size == 0", "main", __LINE__, nullptr);
  size_t used = 0;
  CheckCommandPool(&used, nullptr, nullptr, nullptr);
  if (used != 0) AssertBox("alloc_size == 0", "main", __LINE__, nullptr);
}

void OpenData(GameData& game, bool useArchives) {
  // folder is a reference to game.dataFolder, which is set in the same statement: "./" when
  // system.saf lies in the working directory, else "../data/".
  const std::string& folder = game.dataFolder = FileExists("system.saf") ? "./" : "../data/";
  game.systemArchive = OpenArchive(folder + "system.saf");
  // Loose script and sound folders win over the archives only when _start.txt is there and
  // useArchives is off; the system archive is opened from its .saf either way.
  if (FileExists(folder + "script/data/_start.txt") && !useArchives) {
    game.scriptArchive = ArchiveOpenDirectory(folder + "script/data");
    game.soundArchive = ArchiveOpenDirectory(folder + "script/sound");
  } else {
    game.scriptArchive = OpenArchive(folder + "script.saf");
    game.soundArchive = OpenArchive(folder + "sound.saf");
  }
  // Reported like any error that ends the game: the player must learn why nothing started.
  if (!game.systemArchive || !game.scriptArchive || !game.soundArchive)
    ThrowException("main", __LINE__, 0, "データがありません。");
}

// The answer of one pass tells the next how to start: 0 is a fresh start going in and the end
// coming out, 1 is a reset, and from 2 up it is a load of slot answer - 2, so 5 loads number 3.
void StoryLoop(GameData& game) {
  int answer = 0;
  do {
    InstantTextSwitch = &kInstantTextOff;
    ClearThreadTable();
    GreyPassItems();
    if (answer == 0)
      DebugPrintf("Initial Start\n");
    else if (answer == 1)
      DebugPrintf("Reset Start\n");
    else
      DebugPrintf("Load Start (number=%d)\n", answer - 2);
    answer = RunGame(game, "_start.txt", answer);
    // Reached only when RunGame returns; an exception skips this and the pool check and goes to
    // CleanUp, which stops the streams itself.
    StopAllStreams();
    CheckPoolsEmpty();
  } while (answer != 0);
}

// Runs after a normal end and after any exception, even one from OpenData, so SystemImage may not
// have been loaded yet. Streams are stopped before the archives are closed.
void CleanUp(GameData& game) {
  SetStaffRollRunner(nullptr);
  game.fixedFontNames.clear();
  if (SystemImage) SystemImage->Release();
  SystemImage = nullptr;
  LiveVariables.Clear();
  SavedVariables.Clear();
  StopAllStreams();
  ArchiveClose(game.systemArchive);
  ArchiveClose(game.scriptArchive);
  ArchiveClose(game.soundArchive);
  game.systemArchive = game.scriptArchive = game.soundArchive = nullptr;
}
}  // namespace

void GameMain(GameData& game, bool useArchives) {
  try {
    OpenData(game, useArchives);
    LoadSystemSounds(game.systemArchive);
    // CleanUp leaves this task attached; Main calls FreeAllACT once GameMain has ended.
    ACT* counter = MakeACT(FrameCounterTask, nullptr);
    AttachACT(15, counter);
    SystemImage = LoadImageByName(game.systemArchive, "SYSTEM", false, false);
    game.fixedFontNames = ListFixedPitchFaces();
    SetMasterVolume(VolumeToDecibels(MasterLevel(SettingsBlock.masterVolume)));
    // The folder is made before the quick-save rotation is finished, and both come before any
    // story pass can save or load.
    MakeDirectory("save");
    FinishQuickSaveRotation();  // a quick save the last run was stopped in the middle of
    game.pageRead.Clear();
    SystemConfig config;
    ReadSystemConfig(game.scriptArchive, config);
    ApplySystemConfig(config, game);
    InstantTextSwitch = &kInstantTextOff;
    GreyPassItems();
    SetStaffRollRunner(ShowStaffRoll);
    BrandLogo(game);
    StoryLoop(game);
  } catch (...) {
    // The bare throw passes on the same exception, so Main can still tell a quit from an error.
    CleanUp(game);
    throw;
  }
  CleanUp(game);
}
