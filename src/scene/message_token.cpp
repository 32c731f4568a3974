/*
 * Splits CP932 text into characters and works with the result. WalkCharacters does the splitting
 * and name insertion for both ParseMessageText, which emits tokens, and ExpandHeroNames, which
 * emits bytes. The column functions then measure or step over the finished tokens, relying on the
 * terminator to stop.
 */
#include "scene/message_token.h"

#include <algorithm>

#include "platform/sjis.h"

char HeroNamePart1[kHeroNameSize] = {};
char HeroNamePart2[kHeroNameSize] = {};

void SetHeroNames(std::string_view part1, std::string_view part2) {
  SjisCopyBounded(HeroNamePart1, sizeof HeroNamePart1, part1);
  SjisCopyBounded(HeroNamePart2, sizeof HeroNamePart2, part2);
}

namespace {

// When there is no zero byte, find answers npos and min turns that into the full length.
std::string_view UpToZero(std::string_view text) { return text.substr(0, std::min(text.find('\0'), text.size())); }

std::string_view HeroName(char digit) {
  const char* name = digit == '1' ? HeroNamePart1 : HeroNamePart2;
  return UpToZero({name, kHeroNameSize});
}

// Hands each character of the text (one or two bytes) to emit, which answers false to stop. A lead
// byte with nothing after it ends the walk. Names are walked without expansion, so a name holding
// "#1" cannot expand without end.
template <typename Emit>
bool WalkCharacters(std::string_view text, bool expand, Emit& emit) {
  text = UpToZero(text);
  for (size_t i = 0; i < text.size();) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    // Tested before '#', so a two-byte character is handed on whole.
    if (IsSjisLeadByte(byte)) {
      if (i + 1 >= text.size()) return true;
      if (!emit(text.substr(i, 2))) return false;
      i += 2;
      continue;
    }
    if (expand && byte == '#' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2')) {
      // A stop inside the name ends the outer walk too, so no text after a cut name is emitted.
      if (!WalkCharacters(HeroName(text[i + 1]), false, emit)) return false;
      i += 2;
      continue;
    }
    if (!emit(text.substr(i, 1))) return false;
    ++i;
  }
  return true;
}

// A two-byte character puts its lead byte high: 0x82 and 0xA0 give 0x82A0.
int32_t CharacterCode(std::string_view character) {
  const auto lead = static_cast<unsigned char>(character[0]);
  return character.size() == 2 ? int32_t(lead << 8 | static_cast<unsigned char>(character[1])) : lead;
}

// The unsigned cast makes a negative value count as two columns.
int32_t Columns(const MessageToken& token) { return uint32_t(token.value) < 0x100 ? 1 : 2; }

}  // namespace

MessageToken* ParseMessageText(const void*, std::span<MessageToken> out, std::string_view text, HeroNameCodes codes) {
  MessageToken* at = out.data();
  MessageToken* const last = out.data() + out.size() - 1;  // kept for the terminator
  auto emit = [&](std::string_view character) {
    // Stops with one slot left, which the terminator takes; an array of one token receives just
    // that.
    if (at == last) return false;
    *at++ = {kTokenChar, CharacterCode(character)};
    return true;
  };
  WalkCharacters(text, codes == kExpandHeroNameCodes, emit);
  *at++ = {kTokenEnd, 0};
  return at;
}

std::string ExpandHeroNames(std::string_view text) {
  std::string expanded;
  auto emit = [&](std::string_view character) {
    // Tested before appending, so at 1022 bytes a two-byte character ends the text instead of
    // being split.
    if (expanded.size() + character.size() > kMessageTextLimit) return false;
    expanded += character;
    return true;
  };
  WalkCharacters(text, true, emit);
  return expanded;
}

const MessageToken* CountTokenColumns(const MessageToken* tokens, int32_t* columns) {
  int32_t count = 0;
  for (; tokens->kind != kTokenEnd; ++tokens) {
    if (tokens->kind != kTokenChar) continue;
    if (tokens->value == '\n') {
      // Steps past the line feed so that the answer is the start of the next line.
      ++tokens;
      break;
    }
    count += Columns(*tokens);
  }
  *columns = count;
  return tokens;
}

// With 3 columns, a one-byte and a two-byte character are passed and the walk stops at the next
// character. A line feed takes one column here like any other single byte.
const MessageToken* SkipTokenColumns(const MessageToken* tokens, int32_t columns) {
  for (; tokens->kind != kTokenEnd; ++tokens) {
    if (tokens->kind != kTokenChar) continue;
    if (Columns(*tokens) > columns) break;
    columns -= Columns(*tokens);
  }
  return tokens;
}
