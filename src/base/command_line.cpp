#include "base/command_line.h"

#include <cstdlib>

#include "base/services.h"
#include "base/settings.h"
#include "platform/file.h"
#include "platform/message_box.h"
#include "platform/sjis.h"

namespace {
// Appends the character at text[i] (both bytes of a double-byte one) and answers the next index, so
// a trail byte that looks like '\' or '"' never acts on its own.
size_t TakeChar(std::string_view text, size_t i, std::string& word) {
  size_t n = SjisCharLength(text, i);
  word.append(text.substr(i, n));
  return i + n;
}

// Text-mode reading: CR LF is one line feed.
std::string TextMode(const std::vector<uint8_t>& bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += static_cast<char>(bytes[i]);
  }
  return text;
}

// One word from cursor, or nullopt when only blanks remain. Blanks end a word; a double quote
// starts a part taken as it is up to the next one; backslash quote is a quote. In a response file
// (lines) a line feed also ends a word and an unterminated quoted part.
std::optional<std::string> ReadWord(std::string_view text, size_t& cursor, bool lines) {
  auto ends = [&](char c) { return c == '\t' || (lines && c == '\n'); };
  while (cursor < text.size() && (text[cursor] == ' ' || ends(text[cursor]))) ++cursor;
  if (cursor >= text.size()) return std::nullopt;
  std::string word;
  while (cursor < text.size()) {
    char c = text[cursor];
    if (ends(c)) {
      ++cursor;
      break;
    }
    if (c == '\\' && cursor + 1 < text.size() && text[cursor + 1] == '"') {
      word += '"';
      cursor += 2;
    } else if (c == '"') {
      ++cursor;
      while (cursor < text.size() && text[cursor] != '"' && !(lines && text[cursor] == '\n'))
        cursor = TakeChar(text, cursor, word);
      if (cursor >= text.size()) break;  // the end inside a quoted part ends the word
      if (text[cursor++] == '\n') break;
    } else {
      cursor = TakeChar(text, cursor, word);
    }
    if (cursor < text.size() && text[cursor] == ' ') break;
  }
  return word;
}

void SetProgramPath(std::string_view word, ParsedCommandLine& into) {
  into.programPath = std::string(word);
  size_t slash = SjisFindLast(word, '/');
  into.programFolder = slash == std::string_view::npos ? std::string() : std::string(word.substr(0, slash + 1));
}
}  // namespace

ArgReader::ArgReader(std::string_view commandLine) : line_(commandLine) {}

std::optional<std::string> ArgReader::NextToken() {
  std::optional<std::string> word = ReadWord(line_, cursor_, false);
  if (cursor_ >= line_.size()) state_ = kFinished;
  return word;
}

std::optional<std::string> ReadFileToken(std::string_view text, size_t& cursor) { return ReadWord(text, cursor, true); }

std::optional<std::string> ArgReader::Next() {
  for (;;) {
    if (state_ == kFinished) return std::nullopt;
    if (state_ == kResponseFile) {
      if (std::optional<std::string> word = ReadFileToken(file_, fileCursor_)) return word;
      file_.clear();
      state_ = kCommandLine;
      continue;
    }
    std::optional<std::string> word = NextToken();
    if (!word) return std::nullopt;
    if (word->empty() || (*word)[0] != '@') return word;
    std::string name = word->substr(1);
    std::optional<std::vector<uint8_t>> bytes = LoadWholeFile(name);
    if (!bytes) {
      std::string text = "File not found '" + name + "'";
      ShowMessageBox(text, "Error", MB_OK | MB_ICONWARNING);
      std::exit(1);
    }
    file_ = TextMode(*bytes);
    fileCursor_ = 0;
    state_ = kResponseFile;
  }
}

void ParseProgramPath(std::string_view commandLine, ParsedCommandLine& into) {
  into.programPath.clear();
  into.programFolder.clear();
  bool found = false;
  ArgReader reader(commandLine);
  // Every word is read, so a missing response file stops the run before the settings are read.
  while (std::optional<std::string> word = reader.Next()) {
    if (!found && (word->empty() || (*word)[0] != '-')) {
      SetProgramPath(*word, into);
      found = true;
    }
  }
}

void ParseSwitches(std::string_view commandLine, ParsedCommandLine& into) {
  CommandLineSwitches& flags = into.switchFlags;
  into.debugLevel = 0;
  bool pathSeen = false;
  ArgReader reader(commandLine);
  while (std::optional<std::string> word = reader.Next()) {
    const std::string& w = *word;
    if (w.empty() || w[0] != '-') {
      if (!pathSeen) SetProgramPath(w, into);
      pathSeen = true;
      continue;
    }
    char letter = w.size() > 1 ? w[1] : '\0';
    switch (letter) {
      case '-':
        if (SjisEqualNoCase(std::string_view(w).substr(2), "SELDRIVER")) flags.selectDriver = true;
        break;
      case 'A':
      case 'a': flags.useArchives = true; break;
      case 'D':
      case 'd': into.debugLevel = w.size() > 2 && w[2] == '2' ? 2 : 1; break;
      case 'M':
      case 'm': flags.noMmx = true; break;
      case 'O':
      case 'o': flags.optionText = w.substr(2); break;
      case 'S':
      case 's': into.soundSwitch = 0; break;
      case 'W':
      case 'w': SettingsBlock.screenMode = 0; break;
      default: break;  // E and I are accepted without effect, like any other letter
    }
  }
}

void ReadCommandLineAndSettings(std::string_view processCommandLine, ParsedCommandLine& into) {
  into = ParsedCommandLine{};
  into.buffer = std::string(processCommandLine);
  ParseProgramPath(into.buffer, into);
  // Resolved before the run changes into the folder, so the settings are written where they were read.
  into.programFolder = AbsoluteFolder(into.programFolder);
  into.iniPath = into.programFolder + kSettingsFileName;
  std::string options = LoadSettingsFile(into.iniPath);
  if (!options.empty()) into.buffer += " " + options;
  ParseSwitches(into.buffer, into);
  into.programFolder = AbsoluteFolder(into.programFolder);
}

bool WriteSettingsBack(const ParsedCommandLine& line, int* error) { return SaveSettingsFile(line.iniPath, error); }
