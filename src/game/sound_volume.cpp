/*
 * Scales the settings' volumes to levels and, through SetChannelLevel, puts them on channels as
 * decibels.
 */
#include "game/sound_volume.h"

#include "base/settings.h"
#include "sound/sound_system.h"

int32_t MasterLevel(int volume) { return volume * 255 / 100; }
int32_t VoiceLevel(int volume) { return volume * 255 / 100; }
// Both divisions drop the remainder: 50 gives 127 and then 12, and volumes 1 to 3 come out as 0.
int32_t MusicLevel(int volume) { return volume * 255 / 100 / 10; }
int32_t EffectLevel(int volume) { return volume * 255 / 100 / 10; }

int32_t CurrentVoiceLevel() { return SettingsBlock.voiceOn ? VoiceLevel(SettingsBlock.voiceVolume) : 0; }
int32_t CurrentMusicLevel() { return SettingsBlock.bgmOn ? MusicLevel(SettingsBlock.bgmVolume) : 0; }
int32_t CurrentEffectLevel() { return SettingsBlock.seOn ? EffectLevel(SettingsBlock.seVolume) : 0; }

namespace {
void SetChannelLevel(int channel, int32_t level) {
  SetStreamVolume(GetStreamChannelId(channel), VolumeToDecibels(level));
}
}  // namespace

// The caller's on decides here, not SettingsBlock.bgmOn; the volume still comes from the settings.
void ApplyBgmVolume(int on) { SetChannelLevel(kMusicChannel, on ? MusicLevel(SettingsBlock.bgmVolume) : 0); }

void ApplyVoiceVolume(int on) { SetChannelLevel(kVoiceChannel, on ? VoiceLevel(SettingsBlock.voiceVolume) : 0); }

void ApplySeVolume(int on) {
  const int32_t level = on ? EffectLevel(SettingsBlock.seVolume) : 0;
  SetChannelLevel(kEffect1Channel, level);
  SetChannelLevel(kEffect2Channel, level);
}
