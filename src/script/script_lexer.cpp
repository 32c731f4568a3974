#include "script/script_lexer.h"

#include "platform/sjis.h"
#include "script/text_script.h"

const ScriptCommandName ScriptCommandTable[36] = {
    {"GRP", TOKEN_GRP},   {"CHR", TOKEN_CHR},   {"CHL", TOKEN_CHL}, {"LAB", TOKEN_LAB}, {"WAV", TOKEN_WAV},
    {"PST", TOKEN_PST},   {"SEL", TOKEN_SEL},   {"RMS", TOKEN_RMS}, {"CLM", TOKEN_CLM}, {"LGR", TOKEN_LGR},
    {"VOI", TOKEN_VOI},   {"FLS", TOKEN_FLS},   {"JMP", TOKEN_JMP}, {"RJP", TOKEN_RJP}, {"PJP", TOKEN_PJP},
    {"RSP", TOKEN_RSP},   {"RST", TOKEN_RST},   {"RSX", TOKEN_RSX}, {"SFS", TOKEN_SFS}, {"DON", TOKEN_DON},
    {"DOF", TOKEN_DOF},   {"TOF", TOKEN_TOF},   {"IVG", TOKEN_IVG}, {"SSL", TOKEN_SSL}, {"END", TOKEN_END_COMMAND},
    {"END1", TOKEN_END1}, {"END2", TOKEN_END2}, {"SED", TOKEN_SED}, {"DGR", TOKEN_DGR}, {"S1A", TOKEN_S1A},
    {"S1B", TOKEN_S1B},   {"S1M", TOKEN_S1M},   {"S2A", TOKEN_S2A}, {"S2B", TOKEN_S2B}, {"S2M", TOKEN_S2M},
    {nullptr, 0},
};

namespace {
// The full-width number sign, as its two bytes (kept numeric: the fuzz build has no CP932 literals).
constexpr int kSharpLead = 0x81;
constexpr int kSharpTrail = 0x94;

bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Reads to the end of the line, appending to out when given; the LF is left to be read again.
void ReadRestOfLine(TextScript& script, std::string* out) {
  for (;;) {
    int c = script.GetChar();
    if (c == 0) return;
    if (c == '\n') {
      script.UngetChar(c);
      return;
    }
    if (out) out->push_back(static_cast<char>(c));
  }
}

// A message from its first lead byte: lines joined while the next line starts with a lead byte.
int ReadMessage(std::string& value, TextScript& script) {
  value.clear();
  for (;;) {
    int c = script.GetChar();
    if (c == 0) {
      script.UngetChar('\n');  // so that EOL comes before the end of the text
      return TOKEN_TEXT;
    }
    if (c == '\n') {
      int e = script.GetChar();
      script.UngetChar(e);
      if (IsSjisLeadByte(static_cast<unsigned char>(e))) {
        value.push_back('\n');
        continue;
      }
      script.UngetChar('\n');
      return TOKEN_TEXT;
    }
    value.push_back(static_cast<char>(c));
  }
}

int LookUpCommand(std::string& value, TextScript& script) {
  value.clear();
  script.ReadName(value);
  value = SjisToUpper(value);
  for (const ScriptCommandName* entry = ScriptCommandTable; entry->name; ++entry)
    if (SjisEqualNoCase(value, entry->name)) return entry->token;
  ThrowScriptError2(script.ReaderLine(), "コマンド名が違います。");
}

// A digit starts a number, a letter a name; anything else is its own token.
int ReadWordOrChar(int c, std::string& value, TextScript& script) {
  if (IsDigit(c)) {
    script.UngetChar(c);
    value.clear();
    script.ReadDigits(value);
    return TOKEN_WORD;
  }
  if (IsLetter(c)) {
    script.UngetChar(c);
    value.clear();
    script.ReadName(value);
    value = SjisToUpper(value);
    return TOKEN_WORD;
  }
  return c;
}
}  // namespace

int ScriptLex(std::string& value, TextScript& script) {
  for (;;) {
    script.SkipBlanks();
    int c = script.GetChar();
    if (c == 0) {
      // NULs may pad the end of a file; one with text after it would drop that text unseen.
      script.CheckEndIsTheEnd();
      return TOKEN_END;
    }
    if (c == kSharpLead) {
      int d = script.GetChar();
      if (d == kSharpTrail) {
        value.clear();
        ReadRestOfLine(script, &value);
        return TOKEN_SHARP_LINE;
      }
      script.UngetChar(d);
    }
    if (IsSjisLeadByte(static_cast<unsigned char>(c))) {
      script.UngetChar(c);
      return ReadMessage(value, script);
    }
    if (c == '\n') return TOKEN_EOL;
    if (c == '@') return TOKEN_AT;
    if (c == '/') {
      // "//" and "///" start comments; a line starting "////" is a blank-line token.
      int slashes = 1;
      int d = 0;
      while (slashes < 4 && (d = script.GetChar()) == '/') ++slashes;
      if (slashes == 1) {
        script.UngetChar(d);
        return '/';
      }
      if (slashes < 4) {
        script.UngetChar(d);
        ReadRestOfLine(script, nullptr);
        continue;
      }
      value.clear();
      ReadRestOfLine(script, &value);
      return TOKEN_FOUR_SLASH_LINE;
    }
    if (c == '.') {
      int d = script.GetChar();
      if (IsLetter(d) || d == '_') {
        script.UngetChar(d);
        return LookUpCommand(value, script);
      }
      return ReadWordOrChar(d, value, script);  // the full stop is dropped
    }
    return ReadWordOrChar(c, value, script);
  }
}
