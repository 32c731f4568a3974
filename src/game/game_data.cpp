/*
 * Defines the data folder, archive pointers and font names, initially empty or null.
 */
#include "game/game_data.h"

std::string DataFolder;
Archive* SystemArchive = nullptr;
Archive* ScriptArchive = nullptr;
Archive* SoundArchive = nullptr;
std::vector<std::string> FixedFontNames;
