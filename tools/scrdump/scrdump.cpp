// scrdump SCRIPT: compiles a CP932 scenario script and prints its command nodes, one per line:
// line, type, operator (or -), page, then the argument bytes, tab-separated.
#include <cstdio>
#include <string>

#include "base/error.h"
#include "platform/cp932.h"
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
  try {
    script.Compile(text, path.c_str());
  } catch (const ExceptionHandle& e) {
    std::printf("%s(%d): Compile Error: %s\n", e.source, e.line, e.message);
    return 1;
  }
  std::string dump = DumpCommands(script);
  std::fwrite(dump.data(), 1, dump.size(), stdout);
  return 0;
}
