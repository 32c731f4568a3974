// The sound layer's module state, shared by its own files only.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio_device.h"
#include "sound/music_player.h"
#include "sound/sound_system.h"
#include "sound/wave_effects.h"

struct EffectSlot {
  std::vector<uint8_t> image;  // a copy of the whole WAVE file
  std::shared_ptr<AudioBuffer> buffer;
};

struct EffectVoice {
  std::shared_ptr<AudioBuffer> buffer;  // a duplicate of a slot's buffer
  int32_t id = -1;
};

struct SoundState {
  std::recursive_mutex lock;
  std::atomic<int32_t> stopRequest{0};
  std::atomic<int32_t> stopped{0};
  int32_t streamSize = kDefaultStreamSize;  // the set-up's, for every stream; SoundInit sets it
  int32_t threadPriority = 1;               // kept for the record; raising it needs privileges we do not ask for
  std::thread thread;
  std::unique_ptr<AudioDevice> device;
  StreamChannel channels[kStreamChannelCount];
  EffectSlot slots[kEffectSlotCount];
  EffectVoice voices[kVoiceCount];
  std::atomic<int32_t> enabled{0};
  int32_t directMusicEnabled = 0;
  std::unique_ptr<DirectMusicPlayer> musicPlayer;
  int32_t idCounter = 0;
};

SoundState& Sound();
