// What the base interpreter does with each command type: jumps, random and conditional jumps,
// variables, the branch-table jump; every other type steps to the next command.
#include "base/services.h"
#include "platform/sjis.h"
#include "script/interpreter.h"
#include "script/script_command.h"
#include "script/text_script.h"
#include "script/variables.h"

namespace {
constexpr int kRandomJumpTargets = 3;

// The replay of a scene leaves the variables and the jumps that read them alone.
bool Replaying(const ScriptCommand& command) {
  // A command without a script counts as not replaying, so its assignments and comparisons take
  // effect.
  const TextScript* script = command.Script();
  return script && script->replayMode != 0;
}

bool StartsWithDigit(std::string_view text) { return !text.empty() && text[0] >= '0' && text[0] <= '9'; }

// Folds ASCII a to z only. An empty name gives NUL, so an empty letter matches just the variables
// whose names are empty.
char UpperFirst(std::string_view name) {
  char c = name.empty() ? '\0' : name[0];
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Zeroes every integer variable whose first letter is (or is not) the given one.
void ResetByFirstLetter(std::string_view letter, bool matching) {
  // Both sides are folded, so with matching set "a" zeroes "Abc" and "aX" but leaves "Bcd"; with
  // it clear, only "Bcd" of the three is zeroed.
  char c = UpperFirst(letter);
  for (const auto& [hash, entry] : LiveVariables)
    if (entry->kind == VAR_INTEGER && (UpperFirst(entry->name) == c) == matching) entry->value = 0;
}

ScriptCommand* Assign(ScriptCommand& command) {
  if (Replaying(command)) return command.NextCommand();
  std::string_view name = command.ArgText(0);
  // The variable is created before the operand is checked, so a rejected operand still leaves a
  // new variable at 0.
  VarEntry* variable = LiveVariables.Find(VAR_INTEGER, name);
  if (!variable) variable = LiveVariables.SetInt(name, 0);
  std::string_view text = command.ArgText(1);
  if (!StartsWithDigit(text)) ThrowScriptError2(command.line, "数値を指定してください。");
  // Unsigned arithmetic makes overflow wrap instead of being undefined: 2147483647 + 1 is stored
  // as -2147483648.
  uint32_t n = static_cast<uint32_t>(ParseDecimal(text));
  uint32_t v = static_cast<uint32_t>(variable->value);
  switch (command.op) {
    case '=': v = n; break;
    case '+': v += n; break;
    case '-': v -= n; break;
    default: break;
  }
  variable->value = static_cast<int32_t>(v);
  return command.NextCommand();
}

// Expects exactly three consecutive commands of this type, starting at this one, and picks one of
// their labels.
ScriptCommand* RandomJump(ScriptCommand& command) {
  ScriptCommand* targets[kRandomJumpTargets] = {};
  int count = 0;
  for (ScriptCommand* node = &command; node && node->type == CMD_RJP; node = node->NextCommand()) {
    // Counting goes on past the array's end without storing, so a fourth command in the run fails
    // the check below instead of writing out of bounds.
    if (count < kRandomJumpTargets) targets[count] = node;
    ++count;
  }
  if (count != kRandomJumpTargets) ThrowScriptError2(command.line, "RJP: ジャンプ先を３つ指定してください。");
  return LabelTarget(*command.Script(), targets[Random() % kRandomJumpTargets]->ArgText(0));
}

// An unknown operator never jumps, and neither does a replay: both go on to the next command.
ScriptCommand* CompareJump(ScriptCommand& command) {
  if (Replaying(command)) return command.NextCommand();
  int32_t a = GetIntValue(command.ArgText(0), 0);
  int32_t b = GetIntValue(command.ArgText(1), 0);
  bool jump = command.op == '<' ? a < b : command.op == '=' ? a == b : command.op == '>' ? a > b : false;
  return jump ? LabelTarget(*command.Script(), command.ArgText(2)) : command.NextCommand();
}

ScriptCommand* Step(ScriptCommand& command) {
  switch (command.type) {
    case CMD_PST: return Assign(command);
    case CMD_CLM: {
      // A run of these commands counts as one step. The result is null when the run ends the
      // script, which stops the run loop.
      ScriptCommand* next = command.NextCommand();
      while (next && next->type == CMD_CLM) next = next->NextCommand();
      return next;
    }
    case CMD_JMP: return LabelTarget(*command.Script(), command.ArgText(0));
    case CMD_RJP: return RandomJump(command);
    case CMD_PJP: return CompareJump(command);
    case CMD_RSP: LiveVariables.SetInt(command.ArgText(0), 0); return command.NextCommand();
    case CMD_RST:
    case CMD_RSX: ResetByFirstLetter(command.ArgText(0), command.type == CMD_RST); return command.NextCommand();
    case CMD_IVG: return command.Script()->EvalIvBranch(GetIntValue(command.ArgText(0), 0));
    default:  // LGR, DON, 32, 33, and what a game's commands show
      return command.NextCommand();
  }
}
}  // namespace

ScriptCommand* ScriptCommand::Execute() {
  try {
    return Step(*this);
  } catch (TextScript::ScriptError& e) {
    e.line = line;
    throw;
  } catch (TextScript::ScriptError2& e) {
    e.line = line;
    throw;
  }
}
