/*
 * Formats printf-style text into bounded strings and hands it to the debugger output or a message
 * box. DebugPrintf and ErrorBox share FormatCut, while AssertBox formats into its own buffer and
 * turns the button pressed into an exception, a break or a plain return.
 */
#include "base/debug.h"

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <string>

#include "base/error.h"
#include "platform/debug_output.h"
#include "platform/message_box.h"
#include "platform/sjis.h"

namespace {
std::string FormatCut(size_t size, const char* format, va_list args) {
  std::string buffer(4096, '\0');
  int n = std::vsnprintf(buffer.data(), buffer.size(), format, args);
  if (n < 0) return {};
  // vsnprintf answers the length the whole text would have had, so 5000 is cut to the 4095 bytes
  // really written.
  buffer.resize(std::min<size_t>(static_cast<size_t>(n), buffer.size() - 1));
  return std::string(SjisTruncate(buffer, size - 1));
}

bool DebuggerAttached() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("TracerPid:", 0) == 0) return std::stoi(line.substr(10)) != 0;
  return false;
}
}  // namespace

void DebugPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string line = FormatCut(128, format, args);
  va_end(args);
  OutputDebugString(line);
}

void ErrorBox(const char* caption, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatCut(1024, format, args);
  va_end(args);
  ShowMessageBox(text, caption, MB_OK);
}

void AssertBox(const char* expression, const char* unit, int line, const char* extra) {
  char text[1024];
  if (extra)
    std::snprintf(text, sizeof text, "Assert(%s);\nFile %s, line %d.  %s", expression, unit, line, extra);
  else
    std::snprintf(text, sizeof text, "Assert(%s);\nFile %s, line %d.", expression, unit, line);
  switch (ShowMessageBox(text, "SORANAGI03", MB_ICONERROR | MB_ABORTRETRYIGNORE)) {
    // ThrowException does not return, so this case never runs on into the retry case.
    case IDABORT: ThrowException("misc", __LINE__, 0, "%s", text);
    case IDRETRY:
      // An unhandled SIGTRAP would end the process, so it is raised only under a tracer.
      if (DebuggerAttached()) std::raise(SIGTRAP);
      return;
    default: return;
  }
}
