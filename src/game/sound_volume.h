// The settings' volumes (0-100) as levels of the sound layer (0-255) and the appliers that put
// them on the playing channels. Music and effects are scaled down to a tenth: they reach at most
// level 25, against 255 for the voice and the master volume.
#pragma once
#include <cstdint>

inline constexpr int kMusicChannel = 0;
inline constexpr int kEffect1Channel = 1;
inline constexpr int kEffect2Channel = 2;
inline constexpr int kVoiceChannel = 3;

// The levels of a volume, whatever the switches say. A volume above 100 (kept from the settings
// file) gives the level of 100: the scale's top, 255, or 25 for music and effects.
int32_t MasterLevel(int volume);
int32_t VoiceLevel(int volume);
int32_t MusicLevel(int volume);
int32_t EffectLevel(int volume);

// The levels of the current settings: 0 while the category is switched off.
int32_t CurrentVoiceLevel();
int32_t CurrentMusicLevel();
int32_t CurrentEffectLevel();

// Sets the music channel, the voice channel, or both effect channels to the current setting's
// level, or to level 0 when on is 0.
void ApplyBgmVolume(int on);
void ApplyVoiceVolume(int on);
void ApplySeVolume(int on);
