// Settings files in the Windows profile form: "[section]" lines, "key=value" lines, ';' comments.
// Section and key names compare without case; values are CP932 bytes as the file holds them.
// Writing replaces or adds single keys and keeps every other line of the file as it was.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IniFile {
 public:
  // Reads the file; false when it does not exist or cannot be read (the document is then empty).
  bool Load(std::string_view path);
  void Parse(std::string_view text);

  // The value of the first matching key of the first matching section, trimmed of blanks and of
  // one pair of enclosing quotes; nullopt when the section or key is missing.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  // As a profile-string read into a buffer of bufferSize bytes: the value or the default, cut to
  // bufferSize - 1 bytes without splitting a character.
  std::string GetString(std::string_view section, std::string_view key, std::string_view fallback,
                        size_t bufferSize = 256) const;

  // Replaces the key's value in place, or adds the key at the end of its section, or adds the
  // section at the end of the file.
  void Set(std::string_view section, std::string_view key, std::string_view value);

  std::string Text() const;
  // Writes the document through a temporary file, flushed to the disk and renamed over path;
  // false, with the cause (an errno value) in *error, when that fails.
  bool Save(std::string_view path, int* error = nullptr) const;

 private:
  struct Line {
    std::string text;
    std::string ending;  // "\r\n", "\n" or empty for a last line without one
  };
  // Index of the section's header line, or npos.
  size_t FindSection(std::string_view section) const;
  // Index of the key's line in the section that starts after header, or npos.
  size_t FindKey(size_t header, std::string_view key) const;

  std::vector<Line> lines_;
  std::string newline_ = "\r\n";
};
