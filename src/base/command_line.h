// The command line: the program's own path and folder, the settings file's path and the switches
// that adjust one run. Words may be quoted; a word that starts with '@' names a response file whose
// words are read in its place.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The switch results of the last ParseSwitches.
struct CommandLineSwitches {
  bool useArchives = false;   // -A: the archives even when the plain script folder exists
  bool noMmx = false;         // -M: start-up turns the MMX row operations off
  bool selectDriver = false;  // --SELDRIVER: the display asks for its driver
  std::string optionText;     // -O: accepted without effect; the rest of its word is kept
};

extern std::string CommandLineBuffer;  // the process command line, then the Options value appended
extern std::string ProgramPath;        // the first word that is not a switch
extern std::string ProgramFolder;      // its folder with the trailing '/', or empty (the current folder)
extern std::string IniPath;            // ProgramFolder + "soranagi03.ini"
extern CommandLineSwitches SwitchFlags;
extern int32_t DebugLevel;   // -D: 1, -D2: 2; readers only test for non-zero
extern int32_t SoundSwitch;  // start value 1; -S clears it (sound off)
