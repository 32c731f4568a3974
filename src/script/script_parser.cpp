/*
 * Turns the tokens of a scenario text into commands on the script's list by matching each
 * statement against a table of token patterns. Run takes one token; then either BlankRun folds
 * blank lines into a page break, or Statement narrows the table token by token until one form is
 * complete and Build makes its command. The steps share value_ and tokenLine_, which the next Read
 * may overwrite, so both are copied before reading on. A command joins the list only once its type
 * and arguments are set, and the first error ends the parse with an exception.
 */
#include "script/script_parser.h"

#include <array>
#include <memory>
#include <string>

#include "base/debug.h"
#include "base/error.h"
#include "script/script_lexer.h"
#include "script/text_script.h"
#include "script/variables.h"

namespace {
// Pattern elements besides token numbers: the operators of PJP and of PST.
constexpr int kCompareOp = -1;  // '=', '<', '>'
// Both operator elements are negative, so neither can equal a token, as characters and token
// numbers are 0 or more. '=' belongs to both sets.
constexpr int kAssignOp = -2;   // '=', '+', '-'

enum FormAction : uint8_t {
  kNoAction,
  kDeclareFirst,     // the first operand names a variable
  kDeclareFirstTwo,  // both compared operands name variables
  kOneLetter,        // the operand must be one character long
};

// The longest form, PJP, fills six places. A form of all seven would have no closing 0, which
// Statement allows for by testing pos first.
constexpr int kMaxElements = 7;

struct StatementForm {
  // Places left out of the initialiser are 0. TOKEN_END is 0 too, so the end of the text cannot be
  // an element of a form.
  std::array<int, kMaxElements> elements;  // ends at the first 0
  uint8_t type;
  FormAction action;
};

constexpr int W = TOKEN_WORD, T = TOKEN_TEXT, E = TOKEN_EOL;

// Every statement form of the language; WORD and TEXT operands become arguments in order.
constexpr StatementForm kForms[] = {
    {{T, E}, CMD_MESSAGE, kNoAction},
    {{TOKEN_SEL, W, T, E}, CMD_SEL, kNoAction},
    {{TOKEN_RMS, T, E}, CMD_RMS, kNoAction},
    {{TOKEN_CLM, T, E}, CMD_CLM, kNoAction},
    {{TOKEN_GRP, W, E}, CMD_GRP, kNoAction},
    {{TOKEN_GRP, W, W, E}, CMD_GRP, kNoAction},
    {{TOKEN_CHR, W, E}, CMD_CHR, kNoAction},
    {{TOKEN_CHL, W, E}, CMD_CHL, kNoAction},
    {{TOKEN_LGR, W, E}, CMD_LGR, kNoAction},
    {{TOKEN_WAV, W, E}, CMD_WAV, kNoAction},
    {{TOKEN_VOI, W, E}, CMD_VOI, kNoAction},
    {{TOKEN_AT, W, E}, CMD_VOI, kNoAction},
    {{TOKEN_S1A, W, E}, CMD_S1A, kNoAction},
    {{TOKEN_S1B, W, E}, CMD_S1B, kNoAction},
    {{TOKEN_S1M, E}, CMD_S1M, kNoAction},
    {{TOKEN_S2A, W, E}, CMD_S2A, kNoAction},
    {{TOKEN_S2B, W, E}, CMD_S2B, kNoAction},
    {{TOKEN_S2M, E}, CMD_S2M, kNoAction},
    {{TOKEN_FLS, W, E}, CMD_FLS, kNoAction},
    {{TOKEN_JMP, W, E}, CMD_JMP, kNoAction},
    {{TOKEN_RJP, W, E}, CMD_RJP, kNoAction},
    {{TOKEN_PJP, W, kCompareOp, W, W, E}, CMD_PJP, kDeclareFirstTwo},
    {{TOKEN_PST, W, kAssignOp, W, E}, CMD_PST, kDeclareFirst},
    {{TOKEN_RSP, W, E}, CMD_RSP, kDeclareFirst},
    {{TOKEN_RST, W, E}, CMD_RST, kOneLetter},
    {{TOKEN_RSX, W, E}, CMD_RSX, kOneLetter},
    {{TOKEN_SFS, W, E}, CMD_SFS, kNoAction},
    {{TOKEN_DGR, W, E}, CMD_DGR, kNoAction},
    {{TOKEN_DON, W, E}, CMD_DON, kDeclareFirst},
    {{TOKEN_DOF, E}, CMD_DOF, kNoAction},
    {{TOKEN_TOF, E}, CMD_TOF, kNoAction},
    {{TOKEN_IVG, W, E}, CMD_IVG, kNoAction},
    {{TOKEN_SSL, W, E}, CMD_SSL, kNoAction},
    {{TOKEN_END_COMMAND, W, E}, CMD_END, kNoAction},
    {{TOKEN_END1, W, E}, CMD_END1, kNoAction},
    {{TOKEN_END2, W, E}, CMD_END2, kNoAction},
    {{TOKEN_END_COMMAND, E}, CMD_END, kNoAction},
    {{TOKEN_END1, E}, CMD_END1, kNoAction},
    {{TOKEN_END2, E}, CMD_END2, kNoAction},
    {{TOKEN_SED, E}, CMD_SED, kNoAction},
    {{TOKEN_LAB, W, E}, CMD_LAB, kNoAction},
};
constexpr int kFormCount = static_cast<int>(std::size(kForms));

bool Accepts(int element, int token) {
  switch (element) {
    case kCompareOp: return token == '=' || token == '<' || token == '>';
    case kAssignOp: return token == '=' || token == '+' || token == '-';
    default: return element == token;
  }
}

// A line holding only a "//" comment counts as well, because the lexer drops the comment and then
// answers the line's LF as TOKEN_EOL.
bool StartsBlank(int token) {
  return token == TOKEN_EOL || token == TOKEN_SHARP_LINE || token == TOKEN_FOUR_SLASH_LINE;
}

class Parser {
 public:
  explicit Parser(TextScript& script) : script_(script) {}

  void Run() {
    int token = Read();
    for (;;) {
      if (token == TOKEN_END) return;
      if (StartsBlank(token)) {
        token = BlankRun(token);
      } else {
        Statement(token);
        token = Read();
      }
    }
  }

 private:
  // Reads a token, remembering the line it starts on for error lines.
  int Read() {
    // Taken before lexing, because a message token can run over several lines and leave the reader
    // past its start.
    tokenLine_ = script_.ReaderLine();
    return ScriptLex(value_, script_);
  }

  [[noreturn]] void SyntaxError() { ParserError(script_, tokenLine_, "syntax error"); }

  void Append(std::unique_ptr<ScriptCommand> node) { script_.InsertChain(nullptr, node.release()); }

  // A maximal run of blank lines becomes one page break, made once the token after it is read.
  int BlankRun(int token) {
    while (StartsBlank(token)) {
      // The two whole-line tokens leave their LF unread, so the EOL demanded here belongs to the
      // same line.
      if (token != TOKEN_EOL && Read() != TOKEN_EOL) SyntaxError();
      token = Read();
    }
    std::unique_ptr<ScriptCommand> node(script_.CreateCommand());
    node->type = CMD_PAGE;
    Append(std::move(node));
    // The token after the run is already read, so Run has to go on with it instead of reading
    // another.
    return token;
  }

  // Matches a whole form, reading a token only when no candidate form is complete.
  void Statement(int first) {
    // True while the form fits the tokens so far. For GRP A B, both GRP forms survive A, then B
    // drops the one that wants EOL there, and the closing EOL completes the other.
    std::array<bool, kFormCount> candidate{};
    bool any = false;
    for (int i = 0; i < kFormCount; ++i) any |= candidate[i] = kForms[i].elements[0] == first;
    if (!any) SyntaxError();
    // Saved now because each Read moves tokenLine_, while an error in Build has to name the line
    // where the statement began.
    int statementLine = tokenLine_;
    // PJP with its three words sets this size; a form with more operands needs a larger array here
    // and in Build.
    std::array<std::string, 3> operands;
    int operandCount = 0;
    char op = 0;
    // A message is its own first operand, and its text is still in value_ from the caller's Read.
    if (first == TOKEN_TEXT) operands[operandCount++] = value_;
    for (int pos = 1;; ++pos) {
      // Completion is tested before reading. Each form ends with EOL, and a token read beyond it
      // would be lost, since Run reads a fresh one for the next statement.
      for (int i = 0; i < kFormCount; ++i)
        if (candidate[i] && (pos == kMaxElements || kForms[i].elements[pos] == 0))
          return Build(kForms[i], statementLine, operands, operandCount, op);
      int token = Read();
      any = false;
      // The old flag is tested first, so a form once dropped cannot come back on a later match.
      for (int i = 0; i < kFormCount; ++i)
        any |= candidate[i] = candidate[i] && Accepts(kForms[i].elements[pos], token);
      if (!any) SyntaxError();
      if (token == TOKEN_WORD || token == TOKEN_TEXT) operands[operandCount++] = value_;
      if (Accepts(kCompareOp, token) || Accepts(kAssignOp, token)) op = static_cast<char>(token);
    }
  }

  void Build(const StatementForm& form, int statementLine, const std::array<std::string, 3>& operands, int operandCount,
             char op) {
    // The size is in bytes: AB is refused, while A or a single digit passes.
    if (form.action == kOneLetter && operands[0].size() != 1)
      ParserError(script_, statementLine, "変数名は１文字にして下さい");
    std::unique_ptr<ScriptCommand> node(script_.CreateCommand());
    node->type = form.type;
    node->op = op;
    for (int i = 0; i < operandCount; ++i) {
      ScriptArg* arg = NewScriptArg(ARG_TEXT, operands[i]);
      try {
        node->AddArg(arg);
      } catch (...) {
        // The command does not hold the argument when AddArg throws, so it is returned to its pool
        // here.
        DeleteScriptArg(arg);
        throw;
      }
    }
    if (form.action == kDeclareFirst) DeclareVariable(operands[0], 0);
    // Declaring happens during compilation, before the script runs. Literals are passed over: PJP
    // X = 10 L declares X only.
    if (form.action == kDeclareFirstTwo) {
      DeclareVariable(operands[0], 0);
      DeclareVariable(operands[1], 0);
    }
    Append(std::move(node));
  }

  TextScript& script_;
  std::string value_;
  int tokenLine_ = 1;
};
}  // namespace

int ParseScript(TextScript& script) {
  Parser(script).Run();
  return 0;
}

void ParserError(const TextScript& script, int line, const char* message) {
  DebugPrintf("%s(%d): %s\n", script.Name().c_str(), line, message);
  // The message goes through "%s" so that a percent sign in it is not taken as a format.
  ThrowException(script.Name().c_str(), line, 0, "%s", message);
}
