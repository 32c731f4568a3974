// The command line: the program's own path and folder, the settings file's path and the switches
// that adjust one run. Words may be quoted; a word that starts with '@' names a response file whose
// words are read in its place.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The switches of a command line.
struct CommandLineSwitches {
  bool useArchives = false;   // -A: the archives even when the plain script folder exists
  bool noMmx = false;         // -M: start-up turns the MMX row operations off
  bool selectDriver = false;  // --SELDRIVER: the display asks for its driver
  std::string optionText;     // -O: accepted without effect; the rest of its word is kept
};

inline constexpr const char* kSettingsFileName = "soranagi03.ini";

// What the command line gives one run; the application owns the one its run reads.
struct ParsedCommandLine {
  std::string buffer;       // the process command line, then the Options value appended
  std::string programPath;  // the first word that is not a switch
  // Its folder with the trailing '/', or empty (the current folder); absolute once the run has read
  // its settings.
  std::string programFolder;
  std::string iniPath;  // programFolder + kSettingsFileName
  CommandLineSwitches switchFlags;
  int32_t debugLevel = 0;   // -D: 1, -D2: 2; readers only test for non-zero
  int32_t soundSwitch = 1;  // -S clears it (sound off)
};

// Reads the words of a command line one by one (one reader per parse).
class ArgReader {
 public:
  explicit ArgReader(std::string_view commandLine);
  // The next word, reading a response file's words in place of its "@name" word; nullopt at the
  // end. A response file that cannot be opened shows "File not found '%s'" and ends the process
  // with exit code 1.
  std::optional<std::string> Next();
  // The next word of the command line itself, or nullopt at its end.
  std::optional<std::string> NextToken();

 private:
  enum State { kFinished = 0, kCommandLine = 1, kResponseFile = 2 };
  std::string_view line_;
  size_t cursor_ = 0;
  State state_ = kCommandLine;
  std::string file_;  // the open response file's text
  size_t fileCursor_ = 0;
};

// The next word of a response file's text from cursor, or nullopt at its end.
std::optional<std::string> ReadFileToken(std::string_view text, size_t& cursor);

// The first word that is not a switch becomes the program path; the program folder is its folder.
void ParseProgramPath(std::string_view commandLine, ParsedCommandLine& into);
// Sets the debug level, the switch flags and the sound switch of into, and the settings' window
// switch, from the words.
void ParseSwitches(std::string_view commandLine, ParsedCommandLine& into);

// The start of a run, into read afresh: keeps the process command line, takes the program's path
// and folder from it (made absolute, so changing into the folder later moves no path), reads the
// settings file beside the program, appends its Options value and parses the switches.
void ReadCommandLineAndSettings(std::string_view processCommandLine, ParsedCommandLine& into);
// The end of a run: writes the settings back to the run's settings file (a failure is reported on
// stderr, with its cause, an errno value, in *error).
bool WriteSettingsBack(const ParsedCommandLine& line, int* error = nullptr);
