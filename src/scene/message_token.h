// Message tokens: the steps a text pane runs to print a message (characters and the switches of
// delay, colour and style), the parser that turns message text into them, and the column arithmetic
// over a run of them.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

enum MessageTokenKind : int32_t {
  kTokenEnd = 0,           // the end of the array
  kTokenChar = 1,          // value: a byte, or lead << 8 | trail; drawn, then waited after
  kTokenDelay = 2,         // value: per-character delay in milliseconds
  kTokenNone = 3,          // does nothing
  kTokenColor = 4,         // value: text colour 0x00BBGGRR
  kTokenBold = 5,          // value: style bit 1 off (0) or on
  kTokenDelayEnabled = 6,  // value: 0 switches the per-character wait off
  kTokenBuffer = 7,        // does nothing when run (carries no buffer: nothing makes one)
  kTokenShadow = 8,        // value: style bit 2 off or on
  kTokenOutline = 9,       // value: style bit 4 off or on
};

struct MessageToken {
  int32_t kind = kTokenEnd;
  int32_t value = 0;
};
static_assert(sizeof(MessageToken) == 8);

// Token arrays hold this many tokens: at most 1023 characters and the terminator.
inline constexpr size_t kMessageTokenCapacity = 1024;
using MessageTokenArray = std::array<MessageToken, kMessageTokenCapacity>;
// A message with its hero names inserted holds at most this many bytes (a 1024-byte buffer).
inline constexpr size_t kMessageTextLimit = kMessageTokenCapacity - 1;

// The two hero-name parts that "#1" and "#2" stand for: NUL-terminated CP932, set from the game's
// configuration, its global save data and the hero-name dialog.
inline constexpr size_t kHeroNameSize = 64;
extern char HeroNamePart1[kHeroNameSize];
extern char HeroNamePart2[kHeroNameSize];
void SetHeroNames(std::string_view part1, std::string_view part2);

// Whether "#1" and "#2" in a text are replaced by the hero names. Text that already went through
// ExpandHeroNames is parsed with kKeepHeroNameCodes, so a message is expanded exactly once.
enum HeroNameCodes { kExpandHeroNameCodes, kKeepHeroNameCodes };

// The text (up to its first zero byte) as tokens of kind 1, then the terminator; answers the
// address just past the terminator. With expansion "#1" and "#2" become the names' characters; the
// names themselves are not expanded again. Characters that do not fit the array before its
// terminator, and a lead byte with nothing after it, are dropped. out must hold at least one token.
MessageToken* ParseMessageText(const void* owner, std::span<MessageToken> out, std::string_view text,
                               HeroNameCodes codes = kExpandHeroNameCodes);

// The text with "#1" and "#2" replaced by the hero names, cut without splitting a character to
// kMessageTextLimit bytes (the parser's bounds: it parses into at most 1023 characters).
std::string ExpandHeroNames(std::string_view text);

// Columns of the line that starts at tokens: 1 per one-byte and 2 per two-byte character, up to a
// line feed (not counted). Answers the token after the line feed, or the terminator.
const MessageToken* CountTokenColumns(const MessageToken* tokens, int32_t* columns);
// Steps over tokens while the columns left still hold the next character (other kinds take none);
// answers the first token not stepped over.
const MessageToken* SkipTokenColumns(const MessageToken* tokens, int32_t columns);
