// config.xml in the script archive: the parts of the game that are data rather than script. Its
// root element (any name) holds "system" (hero name defaults, title and album music, character x
// offsets), read once at start-up, and "cgalbum" and "sceneplay" (the album and replay entries),
// read each time their screen opens. Names are compared exactly; a missing element or attribute
// leaves the value it would set as it was.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/picture_codes.h"

class Archive;

inline constexpr const char* kConfigFileName = "config.xml";
// A hero name part holds at most this many bytes; longer ones are cut at a character boundary.
inline constexpr size_t kConfigHeroNameLimit = 63;

// What the system part sets.
struct SystemConfig {
  std::string heroName1;    // name/@first: the defaults until save00.dat holds names
  std::string heroName2;    // name/@last
  std::string titleMusic;   // the last bgm with mode "title"
  std::string cgModeMusic;  // the last bgm with mode "cgmode"
  // chr/pos and chl/pos in document order, each emptied first when its element is there.
  std::vector<CharacterOffset> characterX;
  std::vector<CharacterOffset> secondCharacterX;
};

// Reads the system part of a config.xml text into config.
void ReadSystemConfigText(std::string_view text, SystemConfig& config);
// Loads config.xml from the archive and reads its system part. Throws the archive's "File not
// found '%s'." when the archive does not hold it. What parsed before a syntax error is used.
void ReadSystemConfig(Archive* scriptArchive, SystemConfig& config);

struct GameData;
// Puts the values where the game uses them: the hero names (the global save record's defaults),
// the music names and the character x tables.
void ApplySystemConfig(const SystemConfig& config, GameData& game);

// One album or replay entry: its thumbnail's screen position, the flag that unlocks it (a
// background code, or a scene flag that also names the replay's label) and, for the album, its
// comma-separated CG codes.
struct ConfigEntry {
  int32_t x = 0;
  int32_t y = 0;
  std::string flag;
  std::string text;
};

struct ConfigEntries {
  int32_t cellWidth = 140;   // a width that does not start with a number keeps this
  int32_t cellHeight = 105;  // likewise
  std::vector<ConfigEntry> entries;
};

// The cgalbum part (with each entry's text) and the sceneplay part.
ConfigEntries ReadAlbumEntriesText(std::string_view text);
ConfigEntries ReadReplayEntriesText(std::string_view text);
ConfigEntries ReadAlbumEntries(Archive* scriptArchive);
ConfigEntries ReadReplayEntries(Archive* scriptArchive);

// The pieces between commas, untrimmed; empty pieces are kept, so there is at least one.
std::vector<std::string> SplitComma(std::string_view text);
