// Debug lines, the formatted message box and the assertion box.
#pragma once

// Formats a line (cut to 127 bytes) and writes it to the debugger output. Callers end it with "\n".
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Formats a text (cut to 1023 bytes) and shows it in an OK box with no icon.
void ErrorBox(const char* caption, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The assertion box: Abort throws an ExceptionHandle of unit "misc" with the box text, Retry breaks
// into an attached debugger, Ignore returns.
void AssertBox(const char* expression, const char* unit, int line, const char* extra);
