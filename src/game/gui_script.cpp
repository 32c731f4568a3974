// The game's script object, its command nodes and their pool, one run of the scenario with its
// display, and one pass of the story loop.
#include "game/gui_script.h"

#include <new>

#include "base/frame_wait.h"
#include "base/input.h"
#include "game/game_data.h"
#include "game/global_save.h"
#include "game/menu_items.h"
#include "game/now_playing.h"
#include "game/picture_commands.h"
#include "game/save_slot.h"
#include "game/script_text.h"
#include "game/sound_by_name.h"
#include "game/sound_commands.h"
#include "game/title_menus.h"
#include "platform/sjis.h"
#include "scene/message_window.h"
#include "scene/text_window.h"
#include "script/variables.h"
#include "sound/sound_system.h"
#include "surface/surface.h"

namespace {
// Every GuiCommand lives in a block of this pool; it is empty after each pass.
MemoryPool GuiCommandPool(sizeof(GuiCommand), 4096);
}  // namespace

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
    if (e.code == ScriptRequest::StepBack && Gui()) Gui()->NoteStepBack();
    throw;
  } catch (const ExceptionHandle& e) {
    if (e.type != kQuitErrorType && Gui()) Gui()->NoteCommandError(e);
    throw;
  }
}

GuiScript::GuiScript(GameData& game, StorySession& session) : game_(game), session_(session) { SetFrame(&frame_); }

GuiScript::~GuiScript() {
  // The nodes go back to the pool while the object is still a GuiScript.
  DeleteAll();
  display.Destroy();
}

void GuiScript::Frame::RunFrame() { WaitFrame(); }

uint32_t GuiScript::Frame::HeldKeys() const { return InputState().held; }

ScriptCommand* GuiScript::CreateCommand() {
  auto* node = new GuiCommand;
  node->gui_ = this;
  node->line = static_cast<uint16_t>(ReaderLine());
  return node;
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
      if (MessageWindow* window = display.messageWindow) {
        int32_t effect = window->effect;
        window->effect = kWindowEffectNone;
        window->Close();
        window->effect = effect;
      }
      for (int channel = 0; channel < kStreamChannelCount; ++channel) StopStreamChannel(channel);
      game_.nowPlaying.ClearNames();
      return 1;
    case 0x5001: {
      // The caller owns the answer and frees it with delete[].
      const char* name = reinterpret_cast<const char*>(data);
      std::vector<char> text = LoadScriptText(game_.scriptArchive, name ? name : "");
      char* copy = new char[text.size()];
      std::copy(text.begin(), text.end(), copy);
      return reinterpret_cast<intptr_t>(copy);
    }
    default: return 0;
  }
}

namespace {
// A request raised by the frame after the run has ended has no scenario left to unwind.
void FrameAfterRun() {
  try {
    WaitFrame();
  } catch (const ScriptException&) {
  }
}
}  // namespace

int GuiScript::RunOnce(int32_t startPage) {
  skipMode = SkipMode::Off;
  autoMode = false;
  messageShown = false;
  pageWaiting = false;
  debugJump.pending = false;
  session_.KeepPageStartBackLog();
  int r = 0;
  {
    // However the run ends, a quit or an error included, its display goes and its sounds stop:
    // nothing plays on under a box or the title that follows.
    struct RunEnd {
      GuiScript& script;
      ~RunEnd() {
        script.inRun_ = false;
        script.display.Destroy();
        SoundStopHook();
        for (int channel = 0; channel < kStreamChannelCount; ++channel) StopStreamChannel(channel);
      }
    } runEnd{*this};
    display.Build();
    pendingPicture = kPictureShown;
    RestoreScreenSounds(*this);
    // Black or white at once; composed pictures wait for the first message.
    RestoreScreenPicture(*this);
    inRun_ = true;
    r = TextScript::Run(startPage);
  }
  FrameAfterRun();
  switch (r) {
    case 1: return 1;
    case 2: return game_.requestedSlot + 2;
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
    // its page break, the same screen state, the back log as it was before the page printed.
    RestoreVariables();
    session_.RestorePageStartBackLog();
    page = currentPage;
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
// The run of a pass: a new game (previous 0) or the load of the slot numbered previous - 1.
int StartRun(GameData& game, StorySession& session, GuiScript& script, int previous) {
  session.ClearScreenState();
  EnableGameMenuItem(kMenuBackToTitle, true);
  EnableGameMenuItem(kMenuLoad, true);
  bool loaded = true;
  if (previous >= 2) {
    loaded = LoadSaveSlot(previous - 1, script);
  } else {
    // A new game keeps nothing of a replay or of the game before it: what its first page saves
    // is its own.
    LiveVariables.Clear();
    ClearVariableSnapshot();
    session.backLog.clear();
    session.resumePage = -1;
    if (game.prologueSkipRequested) {
      session.resumePage = PrologueSkipPage(script);
      game.prologueSkipRequested = false;
    }
  }
  if (!loaded) {
    // Never a run from a stale page: back to the title.
    ShowLoadFailure(previous - 1);
    return 1;
  }
  script.replayMode = 0;
  // A game cleared before the player quit stays cleared.
  auto noteCleared = [&] {
    if (GetIntValue("REPR", 0) != 0) game.pageRead.SetGameCleared();
  };
  int answer = 0;
  try {
    answer = script.Run(session.resumePage);
  } catch (const ExceptionHandle& e) {
    if (e.type == kQuitErrorType) noteCleared();
    throw;
  }
  noteCleared();
  return answer;
}
}  // namespace

int RunGame(GameData& game, const char* file, int previous) {
  StorySession session;
  GuiScript script(game, session);
  game.currentScript = &script;
  struct PassEnd {
    GameData& game;
    ~PassEnd() { game.currentScript = nullptr; }
  } passEnd{game};

  // The texts go to the readers whole, without the terminating NUL the loader adds: a text behind a
  // header starts with NUL, and a stray NUL with text after it is theirs to report.
  {
    std::vector<char> iv = LoadScriptText(game.scriptArchive, "iv.txt");
    script.LoadIvTable(std::string_view(iv.data(), iv.size() - 1), "iv.txt");
  }
  std::vector<char> text = LoadScriptText(game.scriptArchive, file);
  script.Compile(std::string_view(text.data(), text.size() - 1), file);

  LiveVariables.Clear();
  LoadGlobalSaveFile(game, session);

  int answer = 0;
  bool passOn = false;
  ExceptionHandle held;
  try {
    EnableGameMenuItem(kMenuBackToTitle, true);
    game.prologueSkipRequested = false;
    const int32_t title = previous < kTitleLoadBase ? ShowTitle(game) : previous;
    // Without a run the pass answers the title again (1) or the end of the game (0).
    if (title == kTitleAgain)
      answer = 1;
    else if (title == kTitleQuit)
      answer = 0;
    else
      answer = StartRun(game, session, script, title == kTitleNewGame ? 0 : title);
  } catch (const ExceptionHandle& e) {
    held = e;
    passOn = e.type != kQuitErrorType;
    answer = 0;
  }
  KeepGlobalSaveFile(game, session);

  if (passOn) throw held;
  return answer;
}
