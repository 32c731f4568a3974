// scrdump SCRIPT: compiles a CP932 scenario script and prints its command nodes, one per line:
// line, type, operator (or -), page, then the argument bytes, tab-separated. A compile error prints
// its error line on stderr in UTF-8 and exits 1.
#include <cstdio>
#include <string>

#include "base/error.h"
#include "platform/cp932.h"
#include "platform/debug_output.h"
#include "platform/file.h"
#include "script/command_dump.h"
#include "script/text_script.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: scrdump SCRIPT\n");
    return 2;
  }
  std::string path = Utf8ToCp932(argv[1]);
  auto bytes = ReadWholeFile(path);
  if (!bytes) {
    std::fprintf(stderr, "scrdump: cannot read %s\n", argv[1]);
    return 2;
  }
  std::string text(bytes->begin(), bytes->end());
  TextScript script;
  // The compiler also reports its error as a debug line: printed here once, for the terminal.
  SetDebugSink([](std::string_view) {});
  try {
    script.Compile(text, path.c_str());
  } catch (const ExceptionHandle& e) {
    SetDebugSink(nullptr);
    std::string line = std::string(e.source) + "(" + std::to_string(e.line) + "): Compile Error: " + e.message;
    std::fprintf(stderr, "%s\n", Cp932ToUtf8(line).c_str());
    return 1;
  }
  SetDebugSink(nullptr);
  std::string dump = DumpCommands(script);
  std::fwrite(dump.data(), 1, dump.size(), stdout);
  return 0;
}
