// The game's scenario object: the interpreter with the game's commands, the display every run of
// the scenario builds, and one pass of the story loop.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "game/story_display.h"
#include "game/story_state.h"
#include "script/interpreter.h"
#include "script/text_script.h"

class GuiScript;
struct GameData;

class GuiCommand : public ScriptCommand {
 public:
  static void* operator new(size_t size);
  static void operator delete(void* block);

  // The game's commands; every other type goes to the base. Script errors leave with this
  // command's line.
  ScriptCommand* Execute() override;

  // The script that made the command, also while the command is in no list.
  GuiScript* Gui() const { return gui_; }

 private:
  friend class GuiScript;
  GuiScript* gui_ = nullptr;

  ScriptCommand* Dispatch();
  ScriptCommand* Message();
  ScriptCommand* PageBreak();
  ScriptCommand* HideWindow();
  ScriptCommand* SceneFlag();
};

// Pool statistics for the game main's leak check.
void CheckCommandPool(size_t* usedBytes, size_t* freeBytes, size_t* totalBytes, size_t* chunkCount);
void FreeCommand(void* block);

// The jump chosen in the debug window, carried out at the next page break, choice or turn
// selection.
struct DebugJump {
  char label[32] = {};
  bool pending = false;
};

class GuiScript : public TextScript {
 public:
  // The script works on the program's game data and on the pass's session, which outlive it.
  GuiScript(GameData& game, StorySession& session);
  ~GuiScript() override;

  ScriptCommand* CreateCommand() override;
  // Builds the run's display, restores the screen state, runs from the start page and tears the
  // display down. Answers 0 end, 1 the title again, or the requested slot + 2. The step-back
  // request runs the current page again from its start.
  int Run(int32_t startPage) override;
  // 0x5000 resets the screen and sounds (1); 0x5001 answers the text of the named script file.
  intptr_t OnNotify(uint32_t message, intptr_t data, intptr_t extra) override;

  // A run of the scenario is under way (the story or a scene replay), not the title around it.
  bool InRun() const { return inRun_; }

  GameData& Game() const { return game_; }
  StorySession& Session() const { return session_; }

  // What one run of the scenario owns; each run starts them afresh.
  StoryDisplay display;
  SkipMode skipMode = SkipMode::Off;
  bool autoMode = false;
  bool messageShown = false;    // a message was shown since the last page break
  bool pageWaiting = false;     // a page break waits for the player's click
  uint32_t pendingPicture = 0;  // kPictureShown, kPictureWaiting
  DebugJump debugJump;
  // SettingsChanged bits the system settings dialog left for this script; the message command
  // and the page wait clear each one as they take the change.
  uint32_t settingsChanged = 0;

  // What a command saw go past it: the step-back request, or an error that must end the game.
  void NoteStepBack() { stepBack_ = true; }
  void NoteCommandError(const ExceptionHandle& error);

 private:
  class Frame : public ParkedTaskFrame {
   public:
    void RunFrame() override;
    uint32_t HeldKeys() const override;
  };
  int RunOnce(int32_t startPage);
  GameData& game_;
  StorySession& session_;
  Frame frame_;
  bool inRun_ = false;
  bool stepBack_ = false;
  bool hasCommandError_ = false;
  ExceptionHandle commandError_;
};

// One pass of the story loop on the game data: answers 0 end the game, 1 the title again, n >= 2
// load slot n - 2. The pass's script is game.currentScript while it runs.
int RunGame(GameData& game, const char* file, int previous);

// The page break in front of the prologue-skip label, or -1 (the beginning) when there is none
// usable.
int32_t PrologueSkipPage(const TextScript& script);
