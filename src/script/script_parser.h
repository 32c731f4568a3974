// The scenario grammar: every line of a script is one statement or part of a blank run.
#pragma once

class TextScript;

// Parses the script's text into its command list; answers 0 when the text was accepted. Errors
// leave as ExceptionHandle (grammar errors) or TextScript::ScriptError2 (unknown command names).
int ParseScript(TextScript& script);

// Writes "name(line): message" to the debug output and throws it as an ExceptionHandle.
[[noreturn]] void ParserError(const TextScript& script, int line, const char* message);
