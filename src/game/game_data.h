// The game's data, opened by the game main for the whole run.
#pragma once
#include <string>
#include <vector>

class Archive;

extern std::string DataFolder;  // "./" or "../data/"
extern Archive* SystemArchive;  // system.saf
extern Archive* ScriptArchive;  // script.saf or the script/data folder
extern Archive* SoundArchive;   // sound.saf or the script/sound folder
// The installed fixed-pitch Shift-JIS faces the system settings dialog offers.
extern std::vector<std::string> FixedFontNames;
