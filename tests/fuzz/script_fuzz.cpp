// Compiles arbitrary bytes as a scenario script and checks what the compiler leaves behind.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/error.h"
#include "platform/debug_output.h"
#include "platform/message_box.h"
#include "script/command_dump.h"
#include "script/text_script.h"
#include "script/variables.h"

namespace {
void Check(bool condition) {
  if (!condition) __builtin_trap();
}

size_t Used(MemoryPool& pool) {
  size_t used = 0;
  pool.GetStats(&used, nullptr, nullptr, nullptr);
  return used;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A static initializer runs once per process, so the hooks are set on the first input and stay
  // for later ones.
  static const bool quiet = [] {
    SetDebugSink([](std::string_view) {});
    // A message box would block the run, so one that is asked for aborts and counts as a failure.
    SetMessageBoxHook([](std::string_view, std::string_view, unsigned) -> int { std::abort(); });
    return true;
  }();
  (void)quiet;
  std::string text(reinterpret_cast<const char*>(data), size);
  {
    // The inner scope destroys the script before the pools are measured below; otherwise its live
    // arguments would count as leaks.
    TextScript script;
    try {
      script.Compile(text, "fuzz.txt");
      int32_t pages = 0, count = 0;
      for (ScriptCommand* node = script.FirstCommand(); node; node = node->NextCommand()) {
        ++count;
        Check(node->Script() == &script);
        // Pages are numbered from 1 in list order: the third CMD_PAGE must carry page 3.
        if (node->type == CMD_PAGE) Check(node->page == ++pages);
      }
      Check(count == script.Count());
      Check(script.LastCommand() && script.LastCommand()->type == CMD_RETURN);
      DumpCommands(script);
    } catch (const ExceptionHandle& e) {
      // A rejected script is a valid outcome, provided that the error names a line, counted from
      // 1.
      Check(e.line >= 1);
    }
  }
  Check(Used(ScriptArgPool) == 0 && Used(ScriptArgLinkPool) == 0);
  for (const auto& [hash, entry] : LiveVariables) Check(!entry->name.empty() && hash == HashName(entry->name));
  // The variables outlive the script, so they are cleared to keep one input from affecting the
  // next.
  LiveVariables.Clear();
  return 0;
}
