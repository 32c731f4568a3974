/*
 * Walks CP932 strings one character at a time, with SjisCharLength giving the step, so that a
 * trail byte is not taken for a letter or a separator. The walks start at byte 0, because whether
 * a byte is a lead or a trail byte depends on those before it.
 */
#include "platform/sjis.h"

#include <algorithm>
#include <cstring>

namespace {
char FoldUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char FoldLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

template <char (*Fold)(char)>
std::string FoldString(std::string_view s) {
  std::string out(s);
  for (size_t i = 0; i < out.size();) {
    size_t n = SjisCharLength(out, i);
    if (n == 1) out[i] = Fold(out[i]);
    i += n;
  }
  return out;
}
}  // namespace

size_t SjisCharLength(std::string_view s, size_t i) {
  return (IsSjisLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
}

std::string SjisToUpper(std::string_view s) { return FoldString<FoldUpper>(s); }
std::string SjisToLower(std::string_view s) { return FoldString<FoldLower>(s); }

int SjisCompareNoCase(std::string_view a, std::string_view b) {
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() && j < b.size()) {
    size_t na = SjisCharLength(a, i);
    size_t nb = SjisCharLength(b, j);
    unsigned char ca = static_cast<unsigned char>(na == 1 ? FoldUpper(a[i]) : a[i]);
    unsigned char cb = static_cast<unsigned char>(nb == 1 ? FoldUpper(b[j]) : b[j]);
    if (ca != cb) return ca < cb ? -1 : 1;
    // The first bytes are equal here, so a differing length means a lead byte cut off by the end
    // of its string; that one sorts first.
    if (na != nb) return na < nb ? -1 : 1;
    if (na == 2 && a[i + 1] != b[j + 1])
      return static_cast<unsigned char>(a[i + 1]) < static_cast<unsigned char>(b[j + 1]) ? -1 : 1;
    i += na;
    j += nb;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

size_t SjisFind(std::string_view s, char c, size_t from) {
  // Starts at 0 even for a larger from, which may point into the middle of a character; a walk
  // begun there would misread the trail byte.
  for (size_t i = 0; i < s.size();) {
    size_t n = SjisCharLength(s, i);
    if (n == 1 && i >= from && s[i] == c) return i;
    i += n;
  }
  return std::string_view::npos;
}

size_t SjisFindLast(std::string_view s, char c) {
  size_t found = std::string_view::npos;
  for (size_t i = 0; i < s.size();) {
    size_t n = SjisCharLength(s, i);
    if (n == 1 && s[i] == c) found = i;
    i += n;
  }
  return found;
}

size_t SjisFindLastSeparator(std::string_view s) {
  size_t found = std::string_view::npos;
  for (size_t i = 0; i < s.size();) {
    size_t n = SjisCharLength(s, i);
    if (n == 1 && (s[i] == '\\' || s[i] == '/')) found = i;
    i += n;
  }
  return found;
}

std::string_view SjisTruncate(std::string_view s, size_t maxBytes) {
  if (s.size() <= maxBytes) return s;
  size_t end = 0;
  for (size_t i = 0; i < s.size();) {
    size_t n = SjisCharLength(s, i);
    // With maxBytes 3 and two double-byte characters, the second would reach 4, so the cut is at
    // 2.
    if (i + n > maxBytes) break;
    i += n;
    end = i;
  }
  return s.substr(0, end);
}

void SjisCopyBounded(char* dst, size_t size, std::string_view s) {
  // Ends at the first NUL, then leaves one byte for the terminator; a size of 0 would wrap round
  // to a huge limit.
  std::string_view cut = SjisTruncate(s.substr(0, s.find('\0')), size - 1);
  std::memcpy(dst, cut.data(), cut.size());
  dst[cut.size()] = '\0';
}

std::vector<std::string_view> SjisSplitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i < path.size();) {
    size_t n = SjisCharLength(path, i);
    if (n == 1 && (path[i] == '/' || path[i] == '\\')) {
      parts.push_back(path.substr(start, i - start));
      start = i + 1;
    }
    i += n;
  }
  // The last part has no separator behind it: "a/b/" gives "a", "b" and "". The parts are views
  // and live only as long as the bytes of path.
  parts.push_back(path.substr(start));
  return parts;
}
