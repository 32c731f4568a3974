// Helpers shared by the test programs.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  // The folder as a string with a trailing '/', ready to prefix file names.
  std::string Prefix() const { return path_.string() + "/"; }
  // Writes a file (folders made as needed) and answers its full path.
  std::string Write(std::string_view relative, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

// Collects the debug lines written while it lives.
class DebugCapture {
 public:
  DebugCapture();
  ~DebugCapture();
  const std::vector<std::string>& Lines() const { return lines_; }
  std::string All() const;

 private:
  std::vector<std::string> lines_;
};

// UTF-8 text (u8"..." literals stay UTF-8 under the project's flags) to CP932 bytes.
std::string Sjis(std::string_view utf8);
