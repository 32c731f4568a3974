// The two exception records that carry errors and scenario requests up the call chain.
#pragma once
#include <cstdint>

// A fatal error, or (type 1) a quit request that is not reported. Thrown and caught by value.
struct ExceptionHandle {
  char source[256] = {};  // unit that threw, or the script's name
  int32_t line = 0;
  int32_t parameter = 0;  // shown as "Ptr"
  char message[256] = {};
  int32_t type = 0;  // 0 error, 1 unreported quit

  void Clear();
  // Copies the unit name (cut to fit) and sets the line; answers the record for chaining into Format.
  ExceptionHandle& SetSource(const char* unit, int32_t line);
  // Sets type and parameter, formats the message (cut to fit, never splitting a character), copies
  // the whole record into out and answers out.
  ExceptionHandle& Format(ExceptionHandle& out, int32_t type, int32_t parameter, const char* format, ...)
      __attribute__((format(printf, 5, 6)));
};

// What unwinds the running scenario; the values are the codes the interpreter answers by.
enum class ScriptRequest : int32_t {
  BackToTitle = 0,
  LoadSlot = 1,
  StepBack = 2,
  ReprintMessage = 3,  // print the current message again (the font face changed)
};

struct ScriptException {
  ScriptRequest code = ScriptRequest::BackToTitle;
};

// The ExceptionHandle type of the player's quit: it ends the game without an error box.
inline constexpr int32_t kQuitErrorType = 1;

// SetSource, Format and throw in one step.
[[noreturn]] void ThrowException(const char* unit, int32_t line, int32_t type, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
