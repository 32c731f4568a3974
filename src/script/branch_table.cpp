#include "script/branch_table.h"

#include <memory>

#include "base/debug.h"
#include "base/error.h"
#include "platform/sjis.h"
#include "script/interpreter.h"
#include "script/text_script.h"
#include "script/variables.h"

namespace {
constexpr int kDefaultLines = 20;
}  // namespace

bool IvCondition::Holds() const {
  int32_t l = GetIntValue(left, 0);
  int32_t r = GetIntValue(right, 0);
  switch (op) {
    case IV_EQUAL: return l == r;
    case IV_GREATER: return l > r;
    case IV_GREATER_EQUAL: return l >= r;
    case IV_LESS: return l < r;
    case IV_LESS_EQUAL: return l <= r;
    case IV_NOT_EQUAL: return l != r;
    default: return false;
  }
}

// A block without conditions holds, so its key alone selects it.
bool IvBranch::Holds() const {
  for (int i = 0; i < conditionCount; ++i)
    if (!conditions[static_cast<size_t>(i)].Holds()) return false;
  return true;
}

// Answers 0 on success; a format error is kept in lastErrorText_, printed and thrown on as a
// general exception. Entries inserted before the error stay in the lists.
int TextScript::LoadIvTable(std::string_view text, const char* name) {
  const char* source = name ? name : "";
  StartReading(text);
  try {
    ReadIvDefaults();
    ReadIvBlocks();
    return 0;
  } catch (const ScriptError2& e) {
    lastErrorText_ = e;
  }
  DebugPrintf("%s(%d): Compile Error: %s\n", source, lastErrorText_.line, lastErrorText_.message);
  ThrowException(source, lastErrorText_.line, 0, "%s", lastErrorText_.message);
}

// Every one of the first 20 lines makes an entry, blank and comment lines too.
void TextScript::ReadIvDefaults() {
  // The count is fixed because an entry's position is its key: the first line serves key 0, the
  // twentieth key 19.
  for (int i = 0; i < kDefaultLines; ++i) {
    // The unique_ptr frees the entry if reading throws; release hands it to the list, which
    // deletes its items.
    auto entry = std::make_unique<IvDefault>();
    SkipBlanks();
    ReadName(entry->name);
    entry->name = SjisToUpper(entry->name);
    SkipBlanks();
    for (int c; (c = GetCharNoComment()) != '\n' && c != 0;) entry->rest.push_back(static_cast<char>(c));
    ivDefaults_.Insert(nullptr, entry.release());
  }
}

namespace {
// "==" (or '=' and any character), ">>", ">=", "<<", "<=", "<>". The second character is taken
// even when it makes no operator.
char ReadIvOperator(TextScript& reader) {
  int c = reader.GetChar();
  // IV_NONE makes the condition false, so its block can never be chosen.
  if (c != '=' && c != '>' && c != '<') return IV_NONE;
  int d = reader.GetChar();
  if (c == '=') return IV_EQUAL;
  if (c == '>') return d == '>' ? IV_GREATER : d == '=' ? IV_GREATER_EQUAL : IV_NONE;
  return d == '<' ? IV_LESS : d == '=' ? IV_LESS_EQUAL : d == '>' ? IV_NOT_EQUAL : IV_NONE;
}
}  // namespace

void TextScript::ReadIvBlocks() {
  for (;;) {
    SkipWhite();
    int c;
    do c = GetCharNoComment();
    while (c == '\n');
    if (c == 0) {
      // A NUL in the default lines ends up here too: the reader stays on it.
      CheckEndIsTheEnd();
      return;
    }
    if (c != '#') ThrowScriptError2(ReaderLine(), "書式が違います");

    auto block = std::make_unique<IvBranch>();
    std::string digits;
    ReadDigits(digits);
    block->key = ParseDecimal(digits);
    SkipLine();
    SkipWhite();
    ReadName(block->label);
    block->label = SjisToUpper(block->label);
    SkipLine();

    for (;;) {
      SkipWhite();
      c = GetCharNoComment();
      if (c == '\n') continue;  // what a comment leaves
      UngetChar(c);
      if (c == 0 || c == '#') break;
      // The block has room for eight; a ninth is a format error rather than a write past them.
      if (block->conditionCount == IvBranch::kMaxConditions) ThrowScriptError2(ReaderLine(), "書式が違います");
      IvCondition& condition = block->conditions[static_cast<size_t>(block->conditionCount)];
      ReadName(condition.left);
      condition.left = SjisToUpper(condition.left);
      SkipWhite();
      condition.op = ReadIvOperator(*this);
      SkipWhite();
      ReadName(condition.right);
      condition.right = SjisToUpper(condition.right);
      SkipLine();
      ++block->conditionCount;
    }
    ivBranches_.Insert(nullptr, block.release());
  }
}

ScriptCommand* TextScript::EvalIvBranch(int32_t key) const {
  // The first block that fits wins, so a block with no conditions hides later ones of the same
  // key.
  for (const IvBranch* block = ivBranches_.First(); block; block = IvBranchList::After(block))
    if (block->key == key && block->Holds()) return LabelTarget(*this, block->label);
  // Negative keys count from the end of the list: with 20 default lines, -1 takes the twentieth.
  const IvDefault* entry = ivDefaults_.At(key);
  // A key past the default lines names no label; the error says which key it was.
  if (!entry) ThrowScriptError2(0, "ラベルが見つかりません。[#%d]", key);
  return LabelTarget(*this, entry->name);
}
