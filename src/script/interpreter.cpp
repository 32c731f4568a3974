// The run loop: the start command, the commands one after another, the parked task between them,
// and what each kind of error makes of the run.
#include "script/interpreter.h"

#include "base/act.h"
#include "base/debug.h"
#include "base/error.h"
#include "base/idle_pump.h"
#include "platform/sjis.h"
#include "script/name_lists.h"
#include "script/text_script.h"
#include "script/variables.h"

namespace {
[[noreturn]] void ThrowRuntimeError(const std::string& script, int32_t line, const char* message) {
  DebugPrintf("%s(%d): Runtime Error: %s\n", script.c_str(), line, message);
  ThrowException(script.c_str(), line, 0, "%s", message);
}
}  // namespace

intptr_t TextScript::OnNotify(uint32_t, intptr_t, intptr_t) { return 0; }

int TextScript::Prepare() {
  currentPage = 0;
  // Conditions may name variables the script never sets; they start at 0. Empty operands are no
  // names (a save file ends its variables at an empty name).
  for (const IvBranch* block = ivBranches_.First(); block; block = IvBranchList::After(block)) {
    for (int i = 0; i < block->conditionCount; ++i) {
      const IvCondition& condition = block->conditions[static_cast<size_t>(i)];
      DeclareVariable(condition.left, 0);
      DeclareVariable(condition.right, 0);
    }
  }
  int readBefore = RecordScriptRead(name_);
  FreeParkedTask();
  return readBefore;
}

ScriptCommand* TextScript::FindLabel(std::string_view label) const {
  for (ScriptCommand* node = FirstCommand(); node; node = node->NextCommand()) {
    if (node->type != CMD_LAB || !SjisEqualNoCase(node->ArgText(0), label)) continue;
    ScriptCommand* before = node->PreviousCommand();
    if (before && before->type == CMD_PAGE) return before;
    ThrowScriptError2(node->line, "ラベルの直前にページ区切りがありません");
  }
  return nullptr;
}

ScriptCommand* LabelTarget(const TextScript& script, std::string_view label) {
  ScriptCommand* target = script.FindLabel(label);
  if (!target) ThrowScriptError2(0, "ラベルが見つかりません。[%.*s]", static_cast<int>(label.size()), label.data());
  return target;
}

// Page 0 is the head too: a save made before the first page break stores it.
ScriptCommand* TextScript::StartCommand(int32_t startPage) {
  if (startPage == -1 || startPage == 0) return FirstCommand();
  for (ScriptCommand* node = FirstCommand(); node; node = node->NextCommand()) {
    if (node->type == CMD_PAGE && node->page == startPage && node->NextCommand()) {
      currentPage = startPage;
      return node->NextCommand();
    }
  }
  ThrowScriptError2(startPage, "再開できるページが見つかりません");
}

int TextScript::Run(int32_t startPage) {
  int result = 0;
  Prepare();
  try {
    IdlePumpCounter idle;
    for (ScriptCommand* command = StartCommand(startPage); command;) {
      current_ = command;
      ScriptCommand* next = command->Execute();
      ServiceParkedTask();
      idle.CommandDone();
      command = next;
    }
  } catch (const ScriptError& e) {
    // However the run ends, a task still parked goes with it.
    FreeParkedTask();
    ThrowRuntimeError(name_, e.line, ScriptErrorText(e.code));
  } catch (const ScriptError2& e) {
    FreeParkedTask();
    ThrowRuntimeError(name_, e.line, e.message);
  } catch (const ExceptionHandle& e) {
    FreeParkedTask();
    // A quit ends the program, not only this run: a caller that runs the script again (the scene
    // replay) would take a result for the run's end.
    if (e.type == kQuitErrorType) {
      Finish();
      throw;
    }
    // An error ends the run with result 0 and leaves its trace.
    DebugPrintf("%s(%d): Command Error: %s\n", e.source, e.line, e.message);
    result = 0;
  } catch (const ScriptException& e) {
    FreeParkedTask();
    if (e.code == ScriptRequest::BackToTitle || e.code == ScriptRequest::LoadSlot) SnapshotVariables();
    result = e.code == ScriptRequest::BackToTitle ? 1 : e.code == ScriptRequest::LoadSlot ? 2 : 0;
  }
  Finish();
  return result;
}

void TextScript::ParkTask(ACT* task) {
  if (!task) return;
  FreeParkedTask();
  if (!frame_) {
    // Nothing could step it: with no frames it would never finish.
    DebugPrintf("%s: no frame to run a parked task\n", name_.c_str());
    FreeACT(task);
    return;
  }
  parkedTask_ = task;
}

void TextScript::ServiceParkedTask() {
  while (parkedTask_) {
    ACT* task = parkedTask_;
    RunACTNode(task);
    frame_->RunFrame();
    if (task->status != kACTFinished && (frame_->HeldKeys() & kParkedTaskHurryKeys))
      SendACT(task, kParkedTaskHurryMessage, 0, 0);
    if (task->status == kACTFinished) FreeParkedTask();
  }
}

void TextScript::FreeParkedTask() {
  if (!parkedTask_) return;
  ACT* task = parkedTask_;
  parkedTask_ = nullptr;
  FreeACT(task);
}
