// Shift-JIS aware byte-string helpers. Every piece of code that walks, folds, searches or cuts a
// CP932 string uses these: a byte-wise walk splits characters whose trail byte is 0x5C ('\') or
// an ASCII letter.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Lead byte of a two-byte character: 0x81-0x9F or 0xE0-0xFC.
constexpr bool IsSjisLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Length in bytes of the character at s[i] (2 for a lead byte with its trail, else 1; a lone lead
// byte at the end counts as 1).
size_t SjisCharLength(std::string_view s, size_t i);

// ASCII letters folded to upper case; trail bytes are left alone.
std::string SjisToUpper(std::string_view s);
std::string SjisToLower(std::string_view s);
// Case-insensitive comparison folding only ASCII letters outside double-byte characters.
// Answers <0, 0, >0 as strcmp does (comparing the folded bytes as unsigned).
int SjisCompareNoCase(std::string_view a, std::string_view b);
inline bool SjisEqualNoCase(std::string_view a, std::string_view b) { return SjisCompareNoCase(a, b) == 0; }

// Position of the first / last single-byte character c (never a trail byte); npos when absent.
size_t SjisFind(std::string_view s, char c, size_t from = 0);
size_t SjisFindLast(std::string_view s, char c);
// Position of the last '\' or '/' separator; npos when absent.
size_t SjisFindLastSeparator(std::string_view s);

// The parts of a path between '\' and '/' separators (never a trail byte), empty parts kept.
std::vector<std::string_view> SjisSplitPath(std::string_view path);

// The longest prefix of s of at most maxBytes bytes that does not split a character.
std::string_view SjisTruncate(std::string_view s, size_t maxBytes);
// Copies s into dst[size] NUL-terminated, cut without splitting a character. size must be > 0.
void SjisCopyBounded(char* dst, size_t size, std::string_view s);
