/*
 * Keeps a settings file as its raw lines and edits single ones, so Text gives back an unedited
 * document byte for byte. Parse fills lines_; FindSection and FindKey split the lines afresh at
 * each search, and Get and Set build on them. The indexes they return hold only until lines are
 * inserted or parsed again.
 */
#include "platform/ini_file.h"

#include "platform/file.h"
#include "platform/sjis.h"

namespace {
constexpr size_t npos = std::string_view::npos;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsComment(std::string_view trimmed) { return !trimmed.empty() && trimmed.front() == ';'; }

// The section name of a "[name]" line; nullopt for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
  std::string_view t = Trim(line);
  if (t.empty() || t.front() != '[') return std::nullopt;
  t.remove_prefix(1);
  // The second byte of a CP932 character can equal the code of ']', so a plain byte search could
  // cut a name inside a character.
  size_t close = SjisFind(t, ']');
  // A missing bracket is tolerated: "[Video" names Video, and text after the bracket is ignored.
  if (close != npos) t = t.substr(0, close);
  return Trim(t);
}

// Splits a "key=value" line; false for lines without '=' and comments.
bool SplitKeyLine(std::string_view line, std::string_view& key, std::string_view& value) {
  std::string_view t = Trim(line);
  // A line starting with '[' is a header even when it contains '=', so "[a=b]" is not a key.
  if (t.empty() || IsComment(t) || t.front() == '[') return false;
  // The first '=' splits the line: "a=b=c" gives key a and value b=c. Both views point into the
  // caller's line.
  size_t eq = SjisFind(t, '=');
  if (eq == npos) return false;
  key = Trim(t.substr(0, eq));
  value = Trim(t.substr(eq + 1));
  return true;
}

std::string_view Unquote(std::string_view v) {
  // Both ends must be the same quote, and a lone quote stays. Quote codes lie below the range of
  // CP932 second bytes, so the last byte cannot be half a character.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// Values and names must stay on their line.
std::string_view OneLine(std::string_view s) {
  // Without the cut, a value such as "1\r\n[x]" would add a section to the file.
  size_t end = s.find_first_of("\r\n");
  return end == npos ? s : s.substr(0, end);
}
}  // namespace

bool IniFile::Load(std::string_view path) {
  lines_.clear();
  std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(path);
  if (!bytes) return false;
  Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  return true;
}

void IniFile::Parse(std::string_view text) {
  lines_.clear();
  bool endingSeen = false;
  while (!text.empty()) {
    size_t lf = text.find('\n');
    Line line;
    if (lf == npos) {
      line.text = std::string(text);
      text = {};
    } else {
      // A '\r' belongs to the ending only directly before '\n'; elsewhere it stays in the text.
      // "a\r\nb" becomes "a" with "\r\n", then "b" with no ending.
      size_t end = (lf > 0 && text[lf - 1] == '\r') ? lf - 1 : lf;
      line.text = std::string(text.substr(0, end));
      line.ending = std::string(text.substr(end, lf + 1 - end));
      text.remove_prefix(lf + 1);
      if (!endingSeen) newline_ = line.ending;  // new lines follow the file's own form
      endingSeen = true;
    }
    lines_.push_back(std::move(line));
  }
}

size_t IniFile::FindSection(std::string_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    std::optional<std::string_view> name = SectionName(lines_[i].text);
    if (name && SjisEqualNoCase(*name, section)) return i;
  }
  return npos;
}

size_t IniFile::FindKey(size_t header, std::string_view key) const {
  // Stops at the next header, so keys in a later section of the same name are not found, nor are
  // those above the first header.
  for (size_t i = header + 1; i < lines_.size(); ++i) {
    if (SectionName(lines_[i].text)) break;
    std::string_view k, v;
    if (SplitKeyLine(lines_[i].text, k, v) && SjisEqualNoCase(k, key)) return i;
  }
  return npos;
}

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const {
  size_t header = FindSection(section);
  if (header == npos) return std::nullopt;
  size_t at = FindKey(header, key);
  if (at == npos) return std::nullopt;
  std::string_view k, v;
  SplitKeyLine(lines_[at].text, k, v);
  return std::string(Unquote(v));
}

std::string IniFile::GetString(std::string_view section, std::string_view key, std::string_view fallback,
                               size_t bufferSize) const {
  std::optional<std::string> value = Get(section, key);
  // The fallback stands in only for a missing key; a line "key=" gives an empty value.
  std::string_view v = value ? std::string_view(*value) : fallback;
  // Zero has to leave here, as bufferSize - 1 would wrap to the largest size. One byte is kept for
  // the terminator, so 256 allows 255 bytes.
  if (bufferSize == 0) return {};
  return std::string(SjisTruncate(v, bufferSize - 1));
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  section = OneLine(section);
  key = OneLine(key);
  value = OneLine(value);
  size_t header = FindSection(section);
  if (header != npos) {
    size_t at = FindKey(header, key);
    if (at != npos) {
      std::string_view k, v;
      SplitKeyLine(lines_[at].text, k, v);
      // k points into the very line being replaced; the new string is complete before the
      // assignment. Blanks around '=' and old quotes go: Name = "x" set to y becomes Name=y. The
      // line's ending stays.
      lines_[at].text = std::string(k) + "=" + std::string(value);  // the file's spelling of the key
      return;
    }
  }
  // A last line without an ending would otherwise run together with the line added after it.
  if (!lines_.empty() && lines_.back().ending.empty()) lines_.back().ending = newline_;
  std::string keyLine = std::string(key) + "=" + std::string(value);
  if (header == npos) {
    lines_.push_back({"[" + std::string(section) + "]", newline_});
    lines_.push_back({keyLine, newline_});
    return;
  }
  // After the section's last key line, so comments and blank lines that follow stay below it.
  size_t insert = header + 1;
  // With the header at 3, keys at 4 and 6, a comment at 5 and a blank line at 7, insert ends at 7.
  // In a section without keys the new line goes right below the header.
  for (size_t i = header + 1; i < lines_.size() && !SectionName(lines_[i].text); ++i) {
    std::string_view k, v;
    if (SplitKeyLine(lines_[i].text, k, v)) insert = i + 1;
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert), Line{keyLine, newline_});
}

std::string IniFile::Text() const {
  std::string out;
  for (const Line& line : lines_) {
    out += line.text;
    out += line.ending;
  }
  return out;
}

bool IniFile::Save(std::string_view path, int* error) const {
  const std::string text = Text();
  // The temporary file lies beside the target, so the rename stays within one directory.
  return ReplaceFileThrough(path, std::string(path) + ".new",
                            {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, error);
}
