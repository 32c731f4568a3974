// The game's script object, its command nodes and their pool, one run of the scenario with its
// display, and one pass of the story loop.
#include "game/gui_script.h"

#include <new>

#include "base/frame_wait.h"
#include "base/input.h"
#include "game/game_data.h"
#include "game/menu_items.h"
#include "game/now_playing.h"
#include "game/picture_commands.h"
#include "game/save_slot.h"
#include "game/script_text.h"
#include "game/sound_by_name.h"
#include "game/sound_commands.h"
#include "game/story_display.h"
#include "game/story_state.h"
#include "platform/sjis.h"
#include "scene/message_window.h"
#include "scene/text_window.h"
#include "script/variables.h"
#include "sound/sound_system.h"
#include "surface/surface.h"

MemoryPool GuiCommandPool(sizeof(GuiCommand), 4096);
GuiScript* CurrentGuiScript = nullptr;

void* GuiCommand::operator new(size_t size) {
  void* block = GuiCommandPool.Allocate(size);
  if (!block) throw std::bad_alloc();
  return block;
}

void GuiCommand::operator delete(void* block) { FreeCommand(block); }

void FreeCommand(void* block) { GuiCommandPool.Free(block); }

void CheckCommandPool(size_t* usedBytes, size_t* freeBytes, size_t* totalBytes, size_t* chunkCount) {
  GuiCommandPool.GetStats(usedBytes, freeBytes, totalBytes, chunkCount);
}

GuiScript* GuiCommand::Gui() const { return static_cast<GuiScript*>(Script()); }

ScriptCommand* GuiCommand::Execute() {
  try {
    return Dispatch();
  } catch (TextScript::ScriptError& e) {
    e.line = line;
    throw;
  } catch (TextScript::ScriptError2& e) {
    e.line = line;
    throw;
  } catch (const ScriptException& e) {
    if (e.code == 2 && Gui()) Gui()->NoteStepBack();
    throw;
  } catch (const ExceptionHandle& e) {
    if (e.type != 1 && Gui()) Gui()->NoteCommandError(e);
    throw;
  }
}

GuiScript::GuiScript() { SetFrame(&frame_); }

GuiScript::~GuiScript() {
  // The nodes go back to the pool while the object is still a GuiScript.
  DeleteAll();
}

void GuiScript::Frame::RunFrame() { WaitFrame(); }

uint32_t GuiScript::Frame::HeldKeys() const { return InputState.held; }

ScriptCommand* GuiScript::CreateCommand() {
  auto* node = new GuiCommand;
  node->line = static_cast<uint16_t>(ReaderLine());
  return node;
}

int GuiScript::IsSceneFlagSet(std::string_view name) const {
  for (const std::string& flag : SceneFlagSet)
    if (SjisEqualNoCase(flag, name)) return 1;
  return 0;
}

void GuiScript::AddSceneFlag(std::string_view name) {
  if (IsSceneFlagSet(name)) return;
  SceneFlagSet.push_back(SjisToUpper(name));
}

void GuiScript::NoteCommandError(const ExceptionHandle& error) {
  if (hasCommandError_) return;
  hasCommandError_ = true;
  commandError_ = error;
}

intptr_t GuiScript::OnNotify(uint32_t message, intptr_t data, intptr_t) {
  switch (message) {
    case 0x5000:
      SoundStopHook();
      if (MainMessageWindow) {
        int32_t effect = MainMessageWindow->effect;
        MainMessageWindow->effect = kWindowEffectNone;
        MainMessageWindow->Close();
        MainMessageWindow->effect = effect;
      }
      for (int channel = 0; channel < kStreamChannelCount; ++channel) StopStreamChannel(channel);
      ClearNowPlayingNames();
      return 1;
    case 0x5001: {
      // The caller owns the answer and frees it with delete[].
      const char* name = reinterpret_cast<const char*>(data);
      std::vector<char> text = LoadScriptText(ScriptArchive, name ? name : "");
      char* copy = new char[text.size()];
      std::copy(text.begin(), text.end(), copy);
      return reinterpret_cast<intptr_t>(copy);
    }
    default: return 0;
  }
}

namespace {
// The screen state as a run finds it: black or white at once; composed pictures and sounds come
// back with their commands.
void RestoreScreenState() { RestoreScreenPicture(); }

// A request raised by the frame after the run has ended has no scenario left to unwind.
void FrameAfterRun() {
  try {
    WaitFrame();
  } catch (const ScriptException&) {
  }
}
}  // namespace

int GuiScript::RunOnce(int32_t startPage) {
  SkipMode = 0;
  AutoMode = 0;
  MessageShown = 0;
  DebugJumpPending = 0;
  int r = 0;
  try {
    BuildStoryDisplay();
    PendingPicture = kPictureShown;
    RestoreScreenSounds();
    RestoreScreenState();
    r = TextScript::Run(startPage);
  } catch (...) {
    DestroyStoryDisplay();
    throw;
  }
  DestroyStoryDisplay();
  SoundStopHook();
  for (int channel = 0; channel < kStreamChannelCount; ++channel) StopStreamChannel(channel);
  FrameAfterRun();
  switch (r) {
    case 1: return 1;
    case 2: return RequestedSlot + 2;
    default: return 0;
  }
}

int GuiScript::Run(int32_t startPage) {
  int32_t page = startPage;
  for (;;) {
    stepBack_ = false;
    hasCommandError_ = false;
    int answer = RunOnce(page);
    if (hasCommandError_) throw commandError_;
    if (!stepBack_) return answer;
    // Back to the start of the page being read, as a load from memory: the variables committed at
    // its page break, the same screen state; the back log stays.
    RestoreVariables();
    page = CurrentPage;
  }
}

int32_t PrologueSkipPage(const TextScript& script) {
  try {
    const ScriptCommand* target = script.FindLabel("PRSK");
    return target ? target->page : -1;
  } catch (const TextScript::ScriptError2&) {
    return -1;
  }
}

namespace {
void ClearPassLists(GuiScript& script) {
  script.ClearSceneFlags();
  ClearScreenState();
  BackLog.clear();
  SeenBackgroundCodes.clear();
}
}  // namespace

int RunGame(const char* file, int previous) {
  GuiScript script;
  CurrentGuiScript = &script;
  struct PassEnd {
    ~PassEnd() { CurrentGuiScript = nullptr; }
  } passEnd;

  {
    std::vector<char> iv = LoadScriptText(ScriptArchive, "iv.txt");
    script.LoadIvTable(std::string_view(iv.data()), "iv.txt");
  }
  std::vector<char> text = LoadScriptText(ScriptArchive, file);
  script.Compile(std::string_view(text.data()), file);

  script.ClearSceneFlags();
  LiveVariables.Clear();
  ClearPassLists(script);
  script.LoadGlobalData();

  int answer = 0;
  bool passOn = false;
  ExceptionHandle held;
  try {
    EnableGameMenuItem(kMenuBackToTitle, true);
    // Until the title screen exists every pass that would show it starts a new game.
    if (previous < 2) previous = 0;
    ClearScreenState();
    EnableGameMenuItem(kMenuBackToTitle, true);
    EnableGameMenuItem(kMenuLoad, true);
    bool loaded = true;
    if (previous >= 2) {
      loaded = LoadSaveSlot(previous - 1, script);
    } else {
      ResumePage = -1;
      if (PrologueSkipRequested) {
        ResumePage = PrologueSkipPage(script);
        PrologueSkipRequested = 0;
      }
    }
    if (loaded) {
      ReplayMode = 0;
      answer = script.Run(ResumePage);
      if (GetIntValue("REPR", 0) != 0) SetGameCleared();
    } else {
      // Never a run from a stale page: back to the title.
      ShowLoadFailure(previous - 1);
      answer = 1;
    }
  } catch (const ExceptionHandle& e) {
    held = e;
    passOn = e.type != 1;
    answer = 0;
  }
  script.SaveGlobalData();
  ClearPassLists(script);
  if (passOn) throw held;
  return answer;
}
