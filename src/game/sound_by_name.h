// Sounds by name: music, voices and effects as Ogg Vorbis streams from the sound archive
// ("bgm/", "voice/", "se/" + name + ".ogg") or from the plain sound folder, at the levels of the
// settings, on the four stream channels (0 music, 1 and 2 effects, 3 voice).
#pragma once
#include <cstdint>
#include <string_view>

class GuiScript;
struct GameData;

// Plays the sound archive's entry relative + ".ogg" when the archive is packed, else the file
// the data folder + "/script/sound/" + relative + ".ogg": the play id, or -1.
int32_t PlaySoundFile(const GameData& game, int channel, std::string_view relative, int loop, int speed, int32_t pan,
                      int32_t volume);

// Music (channel 0, looping) or voice (channel 3, once) by name. Music that plays already under
// the same name (ignoring case) goes on. A voice stops the one before it; without force it plays
// nothing while the story skips or while a skip input is held. A name that does not fit the
// now-playing record is refused (the channel is stopped and nothing plays).
void PlayStream(GameData& game, int channel, std::string_view name, int force, bool skipping = false);
// An effect on channel 1 or 2.
void PlaySe(const GameData& game, int channel, std::string_view name, int loop);

// True for a name a script word can hold (0-9, @, A-Z, _, a-z), non-empty and at most limit
// bytes: the names stored in save files must be such before they reach a path.
bool IsSoundWordName(std::string_view name, size_t limit);

// Starts again what the pass's screen-state blocks say plays: the music, and the looping effects.
// Names that a script could not have written are skipped with a debug line.
void RestoreScreenSounds(GuiScript& gui);
