// scrdump SCRIPT: compiles a CP932 scenario script and prints its command nodes in UTF-8, one per
// line: line, command name (the number for a type without one), operator (or -), page, then the
// arguments, tab-separated. In an argument a line feed is written \n, a backslash \\ and any other
// control character \xHH, so each node stays on its line. A compile error prints its error line on
// stderr in UTF-8, then the line of the script it names, and exits 1.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "platform/cp932.h"
#include "platform/debug_output.h"
#include "platform/file.h"
#include "script/command_dump.h"
#include "script/text_script.h"

namespace {

std::string Printable(std::string_view cp932) {
  std::string out;
  for (char c : Cp932ToUtf8(cp932)) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (b < 0x20 || b == 0x7F) {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", b);
      out += code;
    } else {
      out += c;
    }
  }
  return out;
}

// Line n (from 1) of the text without its line end, or nothing when the text has fewer lines. As
// the compiler reads it, the lines start after a header and a CR on its own ends a line too.
std::optional<std::string_view> SourceLine(std::string_view text, int32_t n) {
  size_t start = TextScript::HeaderLength(text);
  for (int32_t line = 1; line <= n; ++line) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    if (line == n) return text.substr(start, end - start);
    if (end == text.size()) break;
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return std::nullopt;
}

}  // namespace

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
    if (auto source = SourceLine(text, e.line)) std::fprintf(stderr, "%5d | %s\n", e.line, Printable(*source).c_str());
    return 1;
  }
  SetDebugSink(nullptr);
  std::string dump = DumpCommands(script, DumpOptions{true, Printable});
  std::fwrite(dump.data(), 1, dump.size(), stdout);
  return 0;
}
