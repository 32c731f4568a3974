// The scenario lexer: one token per call from the script's source reader.
#pragma once
#include <string>

class TextScript;

enum ScriptToken : int {
  TOKEN_END = 0,
  TOKEN_WORD = 258,  // a digit run, or a name upper-cased
  TOKEN_TEXT = 259,  // a message, lines joined with LF
  TOKEN_EOL = 260,
  TOKEN_SEL = 262,
  TOKEN_RMS,
  TOKEN_CLM,
  TOKEN_GRP,
  TOKEN_CHR,
  TOKEN_CHL,
  TOKEN_LGR,
  TOKEN_WAV,
  TOKEN_VOI,
  TOKEN_JMP,
  TOKEN_RJP,
  TOKEN_PJP,
  TOKEN_PST,
  TOKEN_RSP,
  TOKEN_RST,
  TOKEN_RSX,
  TOKEN_SFS,
  TOKEN_DON,
  TOKEN_DOF,
  TOKEN_TOF,
  TOKEN_IVG,
  TOKEN_SSL,
  TOKEN_END_COMMAND,
  TOKEN_END1,
  TOKEN_END2,
  TOKEN_SED,
  TOKEN_DGR,  // 288
  TOKEN_LAB = 289,
  TOKEN_SHARP_LINE = 290,       // a line starting with the full-width number sign
  TOKEN_FOUR_SLASH_LINE = 291,  // a line starting with "////"
  TOKEN_AT = 292,
  TOKEN_FLS = 293,
  TOKEN_S1A = 294,
  TOKEN_S1B,
  TOKEN_S1M,
  TOKEN_S2A,
  TOKEN_S2B,
  TOKEN_S2M,  // 299
};
static_assert(TOKEN_DGR == 288 && TOKEN_S2M == 299);

struct ScriptCommandName {
  const char* name;
  int token;
};
// The command names accepted after a full stop, in search order, ending with a null name.
extern const ScriptCommandName ScriptCommandTable[36];

// Reads one token; value receives the text of WORD, TEXT and the two whole-line tokens. Any other
// character comes back as its own code. An unknown command name, and a NUL byte that more text
// follows, throw TextScript::ScriptError2.
int ScriptLex(std::string& value, TextScript& script);
