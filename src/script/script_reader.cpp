// The source reader shared by the scenario lexer and the branch-table loader.
#include "base/debug.h"
#include "script/text_script.h"

namespace {
constexpr size_t kHeaderSize = 128;

bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsNameChar(int c) {
  return IsDigit(c) || c == '@' || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z');
}
}  // namespace

size_t TextScript::HeaderLength(std::string_view text) {
  // A text behind a header starts with NUL; one too short to hold the header reads as empty.
  if (text.empty() || text[0] != '\0') return 0;
  // A 200-byte text with a leading NUL gives 128. A 50-byte one gives 50, which puts the cursor at
  // the end, so the first GetChar answers 0.
  return text.size() > kHeaderSize ? kHeaderSize : text.size();
}

void TextScript::StartReading(std::string_view text) {
  // Only a view is kept, so the caller's bytes must outlive the reading.
  text_ = text;
  cursor_ = HeaderLength(text);
  pushCount_ = 0;
  readerLine_ = 1;
}

int TextScript::GetChar() {
  if (pushCount_ > 0) {
    // Last in, first out: after the lexer pushes a lookahead character and then an LF, the LF is
    // read first.
    int c = pushBack_[--pushCount_];
    if (c == '\n') ++readerLine_;
    return c;
  }
  // The cursor stays on a NUL, so later calls answer 0 again and CheckEndIsTheEnd can search from
  // that spot.
  if (cursor_ >= text_.size() || text_[cursor_] == '\0') return 0;
  // Without the unsigned step a lead byte such as 0x81 could turn negative and miss the lexer's
  // comparisons.
  int c = static_cast<unsigned char>(text_[cursor_++]);
  if (c == '\r') {
    if (cursor_ < text_.size() && text_[cursor_] == '\n') ++cursor_;
    c = '\n';
  }
  if (c == '\n') ++readerLine_;
  return c;
}

void TextScript::CheckEndIsTheEnd() const {
  if (cursor_ < text_.size() && text_.find_first_not_of('\0', cursor_) != std::string_view::npos)
    ThrowScriptError2(readerLine_, "%s", kNulInTextMessage);
}

void TextScript::UngetChar(int c) {
  if (pushCount_ >= kPushBackDepth) {
    // The lexer never pushes more than two characters.
    AssertBox("pushCount < 4", "script_reader", __LINE__, nullptr);
    return;
  }
  pushBack_[pushCount_++] = static_cast<unsigned char>(c);
  if (c == '\n') --readerLine_;
}

void TextScript::SkipBlanks() {
  int c;
  do c = GetChar();
  while (c == ' ' || c == '\t');
  UngetChar(c);
}

void TextScript::SkipWhite() {
  int c;
  do c = GetChar();
  while (c == ' ' || c == '\t' || c == '\n');
  UngetChar(c);
}

void TextScript::SkipLine() {
  for (;;) {
    int c = GetChar();
    if (c == '\n') return;
    if (c == 0) {
      UngetChar(c);
      return;
    }
  }
}

void TextScript::ReadDigits(std::string& out) {
  int c;
  while (IsDigit(c = GetChar())) out.push_back(static_cast<char>(c));
  // The character that ended the run goes back, even a 0 or an LF, for the next read to see.
  UngetChar(c);
}

void TextScript::ReadName(std::string& out) {
  int c;
  while (IsNameChar(c = GetChar())) out.push_back(static_cast<char>(c));
  UngetChar(c);
}

int TextScript::GetCharNoComment() {
  int c = GetChar();
  if (c != '/') return c;
  int d = GetChar();
  if (d != '/') {
    UngetChar(d);
    return c;
  }
  do c = GetChar();
  while (c != '\n' && c != 0);
  return c;
}
