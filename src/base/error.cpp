/*
 * Builds the error record that is thrown by value up the call chain. Both ways of filling it, the
 * chained SetSource and Format or the single ThrowException, pass their message through
 * FormatInto, which formats into 1024 bytes and then copies what fits the 256-byte field.
 */
#include "base/error.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/sjis.h"

namespace {
void FormatInto(char (&field)[256], const char* format, va_list args) {
  char buffer[1024];
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  // A formatting error gives an empty message instead of undefined buffer content.
  if (n < 0) buffer[0] = '\0';
  SjisCopyBounded(field, sizeof field, buffer);
}
}  // namespace

// Only the texts are emptied; line, parameter and type keep their values.
void ExceptionHandle::Clear() {
  source[0] = '\0';
  message[0] = '\0';
}

ExceptionHandle& ExceptionHandle::SetSource(const char* unit, int32_t atLine) {
  SjisCopyBounded(source, sizeof source, unit ? unit : "");
  line = atLine;
  return *this;
}

ExceptionHandle& ExceptionHandle::Format(ExceptionHandle& out, int32_t errorType, int32_t param, const char* format,
                                         ...) {
  type = errorType;
  parameter = param;
  va_list args;
  va_start(args, format);
  FormatInto(message, format, args);
  va_end(args);
  if (&out != this) out = *this;
  return out;
}

void ThrowException(const char* unit, int32_t line, int32_t type, const char* format, ...) {
  ExceptionHandle e;
  e.SetSource(unit, line);
  e.type = type;
  e.parameter = 0;
  va_list args;
  va_start(args, format);
  FormatInto(e.message, format, args);
  va_end(args);
  throw e;
}
