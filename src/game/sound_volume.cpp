/*
 * Turns the settings' volumes into levels and puts them on the stream channels as decibels. The
 * Current functions read the switches from SettingsBlock; the Apply functions take the switch as
 * an argument and read just the volume there, so the caller's value decides even against the
 * stored switch.
 */
#include "game/sound_volume.h"

#include <algorithm>

#include "base/settings.h"
#include "sound/sound_system.h"

namespace {
// A volume from the settings file may pass 100; its level stops at the top of the scale.
int32_t VolumeLevel(int volume) { return std::clamp(volume * 255 / 100, 0, 255); }
}  // namespace

int32_t MasterLevel(int volume) { return VolumeLevel(volume); }
int32_t VoiceLevel(int volume) { return VolumeLevel(volume); }
// Both divisions drop the remainder: volume 50 gives 127, then 12, and volumes up to 3 give level
// 0.
int32_t MusicLevel(int volume) { return VolumeLevel(volume) / 10; }
int32_t EffectLevel(int volume) { return VolumeLevel(volume) / 10; }

int32_t CurrentVoiceLevel() { return SettingsBlock.voiceOn ? VoiceLevel(SettingsBlock.voiceVolume) : 0; }
int32_t CurrentMusicLevel() { return SettingsBlock.bgmOn ? MusicLevel(SettingsBlock.bgmVolume) : 0; }
int32_t CurrentEffectLevel() { return SettingsBlock.seOn ? EffectLevel(SettingsBlock.seVolume) : 0; }

namespace {
void SetChannelLevel(int channel, int32_t level) {
  SetStreamVolume(GetStreamChannelId(channel), VolumeToDecibels(level));
}
}  // namespace

void ApplyBgmVolume(int on) { SetChannelLevel(kMusicChannel, on ? MusicLevel(SettingsBlock.bgmVolume) : 0); }

void ApplyVoiceVolume(int on) { SetChannelLevel(kVoiceChannel, on ? VoiceLevel(SettingsBlock.voiceVolume) : 0); }

void ApplySeVolume(int on) {
  const int32_t level = on ? EffectLevel(SettingsBlock.seVolume) : 0;
  SetChannelLevel(kEffect1Channel, level);
  SetChannelLevel(kEffect2Channel, level);
}
