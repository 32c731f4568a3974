// scrrun SCRIPT [--iv IVTXT] [--page N] [--seed N] [--set NAME=VALUE]... [--replay] [--steps N]
// Compiles a CP932 scenario script and runs it with the base interpreter, without a display: messages,
// page breaks and the game's commands step to the next command. Prints one line per executed node
// (line, type, tab-separated), then every live variable as NAME=VALUE in map order. As a story pass
// does, the variables are emptied after compiling; --set gives values before the run. The random
// generator starts from --seed (1 unless told). A compile error prints its error line on stderr in
// UTF-8 and exits 1; a runtime error prints its error line after the trace and exits 1, and so does
// a run that has not ended after --steps commands (1000000 unless told), such as a loop of jumps
// that never waits.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/services.h"
#include "platform/cp932.h"
#include "platform/debug_output.h"
#include "platform/file.h"
#include "script/text_script.h"
#include "script/variables.h"

namespace {
uint64_t stepsLeft = 1000000;

class TracingCommand : public ScriptCommand {
 public:
  ScriptCommand* Execute() override {
    if (stepsLeft == 0) ThrowScriptError2(line, "step limit reached: the run did not end");
    --stepsLeft;
    std::printf("%d\t%d\n", line, type);
    return ScriptCommand::Execute();
  }
};

class TracingScript : public TextScript {
 public:
  ScriptCommand* CreateCommand() override {
    auto* node = new TracingCommand;
    node->line = static_cast<uint16_t>(ReaderLine());
    return node;
  }
};

int Usage() {
  std::fprintf(
      stderr, "usage: scrrun SCRIPT [--iv IVTXT] [--page N] [--seed N] [--set NAME=VALUE]... [--replay] [--steps N]\n");
  return 2;
}

template <typename Int>
std::optional<Int> ParseNumber(std::string_view text) {
  Int value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::string> ReadText(const std::string& path, const char* shown) {
  auto bytes = ReadWholeFile(path);
  if (!bytes) {
    std::fprintf(stderr, "scrrun: cannot read %s\n", shown);
    return std::nullopt;
  }
  return std::string(bytes->begin(), bytes->end());
}

void PrintError(const ExceptionHandle& e, const char* kind) {
  std::printf("%s(%d): %s: %s\n", e.source, e.line, kind, e.message);
}
}  // namespace

int main(int argc, char** argv) {
  const char* scriptArg = nullptr;
  const char* ivArg = nullptr;
  int32_t page = -1;
  uint32_t seed = 1;
  std::vector<std::pair<std::string, int32_t>> settings;
  bool replay = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--replay") {
      replay = true;
    } else if (arg == "--iv" && hasValue) {
      ivArg = argv[++i];
    } else if (arg == "--page" && hasValue) {
      auto n = ParseNumber<int32_t>(argv[++i]);
      if (!n) return Usage();
      page = *n;
    } else if (arg == "--steps" && hasValue) {
      auto n = ParseNumber<uint64_t>(argv[++i]);
      if (!n) return Usage();
      stepsLeft = *n;
    } else if (arg == "--seed" && hasValue) {
      auto n = ParseNumber<uint32_t>(argv[++i]);
      if (!n) return Usage();
      seed = *n;
    } else if (arg == "--set" && hasValue) {
      std::string_view assignment = argv[++i];
      size_t equals = assignment.find('=');
      if (equals == 0 || equals == std::string_view::npos) return Usage();
      auto n = ParseNumber<int32_t>(assignment.substr(equals + 1));
      if (!n) return Usage();
      settings.emplace_back(Utf8ToCp932(assignment.substr(0, equals)), *n);
    } else if (!arg.starts_with("--") && !scriptArg) {
      scriptArg = argv[i];
    } else {
      return Usage();
    }
  }
  if (!scriptArg) return Usage();

  std::string scriptPath = Utf8ToCp932(scriptArg);
  auto text = ReadText(scriptPath, scriptArg);
  if (!text) return 2;
  std::optional<std::string> ivText;
  std::string ivPath;
  if (ivArg) {
    ivPath = Utf8ToCp932(ivArg);
    ivText = ReadText(ivPath, ivArg);
    if (!ivText) return 2;
  }

  TracingScript script;
  // The compiler also reports its error as a debug line: printed here once, for the terminal.
  SetDebugSink([](std::string_view) {});
  try {
    if (ivText) script.LoadIvTable(*ivText, ivPath.c_str());
    script.Compile(*text, scriptPath.c_str());
  } catch (const ExceptionHandle& e) {
    SetDebugSink(nullptr);
    std::string line = std::string(e.source) + "(" + std::to_string(e.line) + "): Compile Error: " + e.message;
    std::fprintf(stderr, "%s\n", Cp932ToUtf8(line).c_str());
    return 1;
  }
  SetDebugSink(nullptr);
  LiveVariables.Clear();
  for (const auto& [name, value] : settings) LiveVariables.SetInt(name, value);
  SeedRandom(seed);
  script.replayMode = replay ? 1 : 0;
  try {
    script.Run(page);
  } catch (const ExceptionHandle& e) {
    PrintError(e, "Runtime Error");
    return 1;
  }
  for (const auto& [hash, entry] : LiveVariables) {
    if (entry->kind == VAR_INTEGER)
      std::printf("%s=%d\n", entry->name.c_str(), entry->value);
    else
      std::printf("%s=%s\n", entry->name.c_str(), entry->text.c_str());
  }
  return 0;
}
