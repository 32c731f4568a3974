#include "base/command_line.h"

std::string CommandLineBuffer;
std::string ProgramPath;
std::string ProgramFolder;
std::string IniPath;
CommandLineSwitches SwitchFlags;
int32_t DebugLevel = 0;
int32_t SoundSwitch = 1;
