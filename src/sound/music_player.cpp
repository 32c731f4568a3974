/*
 * Keeps the device pointer from Init until ReleaseAll without owning it, and plays nothing.
 */
#include "sound/music_player.h"

int DirectMusicPlayer::Init(AudioDevice* device, void* /*window*/) {
  device_ = device;
  return 0;
}

int DirectMusicPlayer::StopAll() { return 1; }

int DirectMusicPlayer::ReleaseAll() {
  device_ = nullptr;
  return 1;
}

int DirectMusicPlayer::Shutdown() { return ReleaseAll(); }
