// The game's data, opened by the game main for the whole run.
#pragma once
#include <string>

class Archive;

extern std::string DataFolder;  // "./" or "../data/"
extern Archive* SystemArchive;  // system.saf
extern Archive* ScriptArchive;  // script.saf or the script/data folder
extern Archive* SoundArchive;   // sound.saf or the script/sound folder
