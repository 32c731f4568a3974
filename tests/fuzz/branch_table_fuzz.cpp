// Reads arbitrary bytes as a branch table and chooses a label for every key the table names and for
// the keys around the default lines, against a script whose labels cover some of the names.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/error.h"
#include "platform/debug_output.h"
#include "platform/message_box.h"
#include "script/branch_table.h"
#include "script/text_script.h"
#include "script/variables.h"

namespace {
void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// Labels D0 to D19 and A to C, each behind a page break.
std::string LabelScript() {
  std::string text;
  for (int i = 0; i < 20; ++i) text += "\n.LAB D" + std::to_string(i) + "\n";
  for (const char* label : {"A", "B", "C"}) text += std::string("\n.LAB ") + label + "\n";
  return text;
}

void Choose(const TextScript& script, int32_t key) {
  try {
    ScriptCommand* target = script.EvalIvBranch(key);
    Check(target && target->Script() == &script && target->type == CMD_PAGE);
  } catch (const TextScript::ScriptError2&) {
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string labels = [] {
    SetDebugSink([](std::string_view) {});
    SetMessageBoxHook([](std::string_view, std::string_view, unsigned) -> int { std::abort(); });
    return LabelScript();
  }();
  DeclareVariable("X", 3);
  DeclareVariable("Y", -7);
  {
    TextScript script;
    bool loaded = false;
    try {
      script.LoadIvTable(std::string_view(reinterpret_cast<const char*>(data), size), "iv.txt");
      loaded = true;
    } catch (const ExceptionHandle& e) {
      Check(e.line >= 0);
    }
    if (loaded) {
      Check(script.IvDefaults().Count() == 20);
      script.Compile(labels, "run.txt");
      for (const IvBranch* block = script.IvBranches().First(); block; block = IvBranchList::After(block)) {
        Check(block->conditionCount >= 0 && block->conditionCount <= IvBranch::kMaxConditions);
        Choose(script, block->key);
      }
      for (int32_t key = -21; key <= 20; ++key) Choose(script, key);
    }
  }
  LiveVariables.Clear();
  return 0;
}
