// The game's scenario object: the interpreter with the game's commands, the display every run of
// the scenario builds, and one pass of the story loop.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/memory_pool.h"
#include "script/interpreter.h"
#include "script/text_script.h"

class GuiScript;

// Every GuiCommand lives in a block of this pool; it is empty after each pass.
extern MemoryPool GuiCommandPool;

class GuiCommand : public ScriptCommand {
 public:
  static void* operator new(size_t size);
  static void operator delete(void* block);

  // The game's commands; every other type goes to the base. Script errors leave with this
  // command's line.
  ScriptCommand* Execute() override;

  GuiScript* Gui() const;

 private:
  ScriptCommand* Dispatch();
  ScriptCommand* Message();
  ScriptCommand* PageBreak();
  ScriptCommand* HideWindow();
  ScriptCommand* SceneFlag();
};

// Pool statistics for the game main's leak check.
void CheckCommandPool(size_t* usedBytes, size_t* freeBytes, size_t* totalBytes, size_t* chunkCount);
void FreeCommand(void* block);

class GuiScript : public TextScript {
 public:
  GuiScript();
  ~GuiScript() override;

  ScriptCommand* CreateCommand() override;
  // Builds the run's display, restores the screen state, runs from the start page and tears the
  // display down. Answers 0 end, 1 the title again, or the requested slot + 2. The step-back
  // request runs the current page again from its start.
  int Run(int32_t startPage) override;
  // 0x5000 resets the screen and sounds (1); 0x5001 answers the text of the named script file.
  intptr_t OnNotify(uint32_t message, intptr_t data, intptr_t extra) override;

  // Upper-cased scene flags set by the scenario.
  std::vector<std::string> SceneFlagSet;
  char DebugJumpLabel[32] = {};
  int32_t DebugJumpPending = 0;

  void ClearSceneFlags() { SceneFlagSet.clear(); }
  // save00.dat into the global save data and the two name sets (written afresh when missing), and
  // back out.
  void LoadGlobalData();
  void SaveGlobalData();
  int IsSceneFlagSet(std::string_view name) const;
  void AddSceneFlag(std::string_view name);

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
  Frame frame_;
  bool stepBack_ = false;
  bool hasCommandError_ = false;
  ExceptionHandle commandError_;
};

// The pass's script; null outside RunGame.
extern GuiScript* CurrentGuiScript;

// One pass of the story loop: answers 0 end the game, 1 the title again, n >= 2 load slot n - 2.
int RunGame(const char* file, int previous);

// The page break in front of the prologue-skip label, or -1 (the beginning) when there is none
// usable.
int32_t PrologueSkipPage(const TextScript& script);
