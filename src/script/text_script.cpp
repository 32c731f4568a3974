/*
 * Compiles a scenario text into a command list and turns script errors into exceptions with a
 * readable message. Compile stores the name, starts the reader and runs the parser, which calls
 * CreateCommand for each node; then it adds the closing RETURN and numbers the pages. ScriptError
 * and ScriptError2 are recorded in the last-error fields before the final exception leaves.
 */
#include "script/text_script.h"

#include <cstdarg>
#include <cstdio>

#include "base/debug.h"
#include "base/error.h"
#include "platform/sjis.h"
#include "script/script_parser.h"

const char* const ScriptErrorTable[16] = {
    "0000: None",
    "0001: 不明なコマンドです",
    "0002: 文字列の書き方に間違いがあります",
    "0003: ラベルはすでに定義されています",
    "0004: ラベルが定義されていません",
    "0005: 使われている変数は存在しません",
    "0006: パラメータの指定に間違いがあります",
    "0007: 対応する IF コマンドがありません",
    "0008: 対応する WHILE / SWITCH コマンドがありません",
    "0009: 計算式に間違いがあります",
    "0010: 音楽番号が範囲を超えています",
    "0011: CG番号が範囲を超えています",
    "0012: CGデータがロードされていません",
    "0013: スプライトが作成されていません",
    "0014: メニューが見つかりません",
    "0015: 文字列以外で全角文字が使われています",
};

const char* ScriptErrorText(int32_t code) {
  // A code outside the table gets the text of code 0.
  return code >= 0 && code < 16 ? ScriptErrorTable[code] : ScriptErrorTable[0];
}

namespace {
void FormatScriptError2(TextScript::ScriptError2& record, int32_t line, const char* format, va_list args) {
  std::string buffer(4096, '\0');
  // vsnprintf uses up its argument list, so the first pass works on a copy and leaves args for a
  // second.
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(buffer.data(), buffer.size(), format, copy);
  va_end(copy);
  // n leaves out the closing NUL, so a 4096-byte message does not fit and is formatted again into
  // 4097 bytes.
  if (n >= static_cast<int>(buffer.size())) {
    buffer.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
  }
  buffer.resize(n < 0 ? 0 : static_cast<size_t>(n));
  SjisCopyBounded(record.message, sizeof record.message, buffer);
  record.line = line;
}
}  // namespace

TextScript::ScriptError2& MakeScriptError2(TextScript::ScriptError2& record, int32_t line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatScriptError2(record, line, format, args);
  va_end(args);
  return record;
}

void ThrowScriptError2(int32_t line, const char* format, ...) {
  TextScript::ScriptError2 record;
  va_list args;
  va_start(args, format);
  FormatScriptError2(record, line, format, args);
  va_end(args);
  throw record;
}

TextScript::~TextScript() { DeleteAll(); }

ScriptCommand* TextScript::CreateCommand() {
  auto* node = new ScriptCommand;
  node->line = static_cast<uint16_t>(ReaderLine());
  return node;
}

int TextScript::Compile(std::string_view text, const char* name) {
  name_ = name ? name : "";
  StartReading(text);
  int32_t line = 0;
  const char* message = nullptr;
  try {
    ParseScript(*this);
    // An empty text gets this node too, so its list still has a RETURN.
    ScriptCommand* last = CreateCommand();
    last->type = CMD_RETURN;
    InsertChain(nullptr, last);
    int32_t page = 0;
    for (auto* item = FirstCommand(); item; item = item->NextCommand())
      if (item->type == CMD_PAGE) item->page = ++page;
    return 0;
  } catch (const ScriptError& e) {
    lastErrorLine_ = e.line;
    lastErrorCode_ = e.code;
    line = e.line;
    message = ScriptErrorText(e.code);
  } catch (const ScriptError2& e) {
    // message has to point into the member, because e is gone after the handler and the text is
    // used below.
    lastErrorText_ = e;
    line = e.line;
    message = lastErrorText_.message;
  }
  DebugPrintf("%s(%d): Compile Error: %s\n", name_.c_str(), line, message);
  ThrowException(name_.c_str(), line, 0, "%s", message);
}
