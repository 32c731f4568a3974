// What the game keeps for the whole program, outside any story pass: its data, what the channels
// play, the tables of its configuration, the global save record and the text speeds. The
// application object owns the one instance and hands it to the story loop and the menu commands.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/kept_files.h"
#include "game/now_playing.h"
#include "game/picture_codes.h"
#include "game/shown_screen.h"
#include "game/story_state.h"
#include "game/text_speed.h"

class Archive;
class GuiScript;

struct GameData {
  std::string dataFolder;            // "./" or "../data/"
  Archive* systemArchive = nullptr;  // system.saf
  Archive* scriptArchive = nullptr;  // script.saf or the script/data folder
  Archive* soundArchive = nullptr;   // sound.saf or the script/sound folder
  // The installed fixed-pitch Shift-JIS faces the system settings dialog offers.
  std::vector<std::string> fixedFontNames;

  NowPlayingTable nowPlaying;
  // Filled from the game's configuration, in file order; empty tables draw every character at 0.
  std::vector<CharacterOffset> characterXTable;        // the character command
  std::vector<CharacterOffset> secondCharacterXTable;  // the second-character command
  std::string titleMusicName;                          // the title's music; empty when the configuration names none
  std::string cgModeMusicName;                         // the CG album's music

  // The global save record (the hero names live with the message tokens).
  PageReadMarks pageRead;
  int32_t lastSavedSlot = -1;  // slot index last saved to through the save dialog; -1 none
  // A save00.dat that could not be read nor set aside is not written over, and the player is told
  // once.
  bool globalSaveHeldBack = false;
  bool globalSaveHeldBackTold = false;
  // Whether save00.dat and the settings file were last written in full, and what the player was
  // told of their failures.
  KeptFiles keptFiles;

  TextSpeeds speeds;

  // Set by the menu and the quick-load button for the next pass.
  int32_t requestedSlot = 0;           // slot index of a requested load
  bool prologueSkipRequested = false;  // the title asked to skip the prologue

  // The flag number the flag dialog shows next.
  int32_t debugFlagNumber = 0;
  // The command line's debug level: the debug jump is taken only when it is non-zero.
  int32_t debugLevel = 0;

  // The running pass's script; null outside a pass.
  GuiScript* currentScript = nullptr;

  // The modal screen on top, if any.
  ShownScreen shownScreen;
};
