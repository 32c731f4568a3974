/*
 * Converts text between CP932, UTF-8 and UTF-32. CP932 input is decoded through a 65536-entry
 * table that iconv fills on first use; Cp932ToUtf8 takes the code points from Cp932ToUtf32 and
 * encodes each one by hand. Utf8ToCp932 instead calls iconv each time, on one shared descriptor
 * under a mutex, while Utf8ToUtf32 decodes the bits itself.
 */
#include "platform/cp932.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <mutex>

#include "platform/shown_characters.h"
#include "platform/sjis.h"

namespace {

// iconv descriptors are not thread-safe; the tables below are built once and only read afterwards.
struct CodeTable {
  std::array<char32_t, 0x10000> toUnicode{};
};

// The static initialiser runs once even when threads race for the first call, and the table is
// never freed. If iconv_open fails, the table stays all zero and every character except NUL
// decodes to U+FFFD.
const CodeTable& Table() {
  static const CodeTable* table = [] {
    auto* t = new CodeTable;
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return t;
    auto convert = [&](const char* in, size_t inLen) -> char32_t {
      char out[8];
      char* inPtr = const_cast<char*>(in);
      char* outPtr = out;
      size_t outLeft = sizeof out;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      // Anything but exactly one UTF-32 unit counts as no character: 4 of the 8 bytes written
      // leaves outLeft at 4.
      if (iconv(cd, &inPtr, &inLen, &outPtr, &outLeft) == static_cast<size_t>(-1) || outLeft != 4) return 0;
      return static_cast<char32_t>(static_cast<unsigned char>(out[0]) | static_cast<unsigned char>(out[1]) << 8 |
                                   static_cast<unsigned char>(out[2]) << 16 | static_cast<unsigned char>(out[3]) << 24);
    };
    for (unsigned b = 0; b < 0x100; ++b) {
      if (IsSjisLeadByte(static_cast<unsigned char>(b))) continue;
      char c = static_cast<char>(b);
      t->toUnicode[b] = convert(&c, 1);
    }
    t->toUnicode[0] = 0;
    for (unsigned lead = 0x81; lead < 0x100; ++lead) {
      if (!IsSjisLeadByte(static_cast<unsigned char>(lead))) continue;
      for (unsigned trail = 0x40; trail < 0x100; ++trail) {
        char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        t->toUnicode[lead << 8 | trail] = convert(pair, 2);
      }
    }
    iconv_close(cd);
    return t;
  }();
  return *table;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

char32_t Cp932CodeToUnicode(unsigned code) {
  if (code >= 0x10000) return 0;
  return Table().toUnicode[code];
}

std::u32string Cp932ToUtf32(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (IsSjisLeadByte(b)) {
      if (i + 1 >= s.size()) {
        out += U'\uFFFD';
        break;
      }
      // Bytes 82 A0 look up 0x82A0 and give U+3042. A pair with no mapping gives one U+FFFD and
      // still consumes both bytes.
      char32_t cp = Cp932CodeToUnicode(b << 8 | static_cast<unsigned char>(s[i + 1]));
      out += cp ? cp : U'\uFFFD';
      i += 2;
    } else {
      char32_t cp = b ? Cp932CodeToUnicode(b) : 0;
      // A NUL byte also has cp 0, so testing b keeps it as U+0000 instead of marking it bad.
      out += (cp || !b) ? cp : U'\uFFFD';
      ++i;
    }
  }
  return out;
}

std::u32string Utf8ToUtf32(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    const int length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + size_t(length) > s.size()) {
      ++i;
      continue;
    }
    // The mask keeps the payload bits of the first byte, 0x0F for length 3, so E3 81 82 builds up
    // 3, then 0xC1, then 0x3042.
    char32_t c = length == 1 ? b : b & (0x7F >> length);
    for (int k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3F);
    out += c;
    i += size_t(length);
  }
  return out;
}

std::string Cp932ToUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size() * 3 / 2);
  for (char32_t cp : Cp932ToUtf32(s)) {
    NoteShownCharacter(cp);
    AppendUtf8(out, cp);
  }
  return out;
}

std::string Utf8ToCp932(std::string_view s) {
  static std::mutex lock;
  std::lock_guard guard(lock);
  static iconv_t cd = iconv_open("CP932", "UTF-8");
  std::string out;
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(s);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(s.data());
  size_t inLeft = s.size();
  char buffer[256];
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<size_t>(outPtr - buffer));
    if (r == static_cast<size_t>(-1)) {
      // E2BIG only means the 256-byte buffer is full; iconv has already moved in and inLeft past
      // what it converted, so the loop resumes there.
      if (errno == E2BIG) continue;
      // An invalid or unmappable sequence: skip one UTF-8 character and mark it.
      out += '?';
      // iconv leaves in at the offending character; passing over its continuation bytes (10xxxxxx)
      // gives one '?' per character, not one per byte.
      size_t skip = 1;
      while (skip < inLeft && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80) ++skip;
      in += skip;
      inLeft -= skip;
    }
  }
  return out;
}
