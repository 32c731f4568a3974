#include "platform/process_args.h"

#include <string_view>

#include "platform/cp932.h"

namespace {
std::string ToCp932(std::string_view arg) {
  std::string converted = Utf8ToCp932(arg);
  return Cp932ToUtf8(converted) == arg ? converted : std::string(arg);
}

// Inside a quoted part every character but '"' stands as it is; outside it "\"" is a quote.
std::string Quote(std::string_view arg) {
  bool blank = arg.empty() || arg.find_first_of(" \t") != std::string_view::npos;
  if (!blank) {
    std::string out;
    for (char c : arg) {
      if (c == '"') out += '\\';
      out += c;
    }
    return out;
  }
  std::string out = "\"";
  for (char c : arg) {
    if (c == '"')
      out += "\"\\\"\"";  // close the quoted part, an escaped quote, open it again
    else
      out += c;
  }
  out += '"';
  return out;
}
}  // namespace

std::string JoinProcessArguments(int argc, const char* const* argv) {
  std::string line;
  for (int i = 0; i < argc; ++i) {
    if (i > 0) line += ' ';
    line += Quote(ToCp932(argv[i] ? argv[i] : ""));
  }
  return line;
}
