// Conversion between the system's CP932 bytes and the UTF encodings of the edges, and from UTF-8 to
// code points.
#pragma once
#include <string>
#include <string_view>

// CP932 bytes to UTF-8. Bytes that do not convert become U+FFFD; never fails.
std::string Cp932ToUtf8(std::string_view cp932);
// UTF-8 to CP932. Characters CP932 lacks become '?'; never fails.
std::string Utf8ToCp932(std::string_view utf8);
// CP932 bytes to UTF-32 code points, one per character (U+FFFD for bad bytes).
std::u32string Cp932ToUtf32(std::string_view cp932);
// UTF-8 to code points, one per character; a byte that starts no whole character is skipped.
std::u32string Utf8ToUtf32(std::string_view utf8);
// One CP932 character code (a byte below 0x100, or lead << 8 | trail) to its code point, 0 if none.
char32_t Cp932CodeToUnicode(unsigned code);
