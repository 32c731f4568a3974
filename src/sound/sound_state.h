// The sound layer's module state, shared by its own files only.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/audio_device.h"
#include "sound/sound_system.h"

struct SoundState {
  std::recursive_mutex lock;
  std::atomic<int32_t> stopRequest{0};
  std::atomic<int32_t> stopped{0};
  int32_t threadPriority = 1;  // kept for the record; raising it needs privileges we do not ask for
  std::thread thread;
  std::unique_ptr<AudioDevice> device;
  StreamChannel channels[kStreamChannelCount];
  std::atomic<int32_t> enabled{0};
  int32_t directMusicEnabled = 0;
  int32_t idCounter = 0;
};

SoundState& Sound();
