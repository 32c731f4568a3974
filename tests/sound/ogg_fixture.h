// A sound layer on the offline device, and the Ogg fixtures.
#pragma once
#include <string>
#include <vector>

#include "ogg_encode.h"
#include "sound/sound_system.h"

// Sound on, over the offline device at 44100 Hz stereo, with message boxes recorded.
class OfflineSound {
 public:
  explicit OfflineSound(int rate = 44100, int streamSize = 4);
  ~OfflineSound();
  AudioDevice& Device() { return *SoundDevice(); }
  // Renders frames of output in blocks of block frames, running a service pass after each.
  std::vector<int16_t> Run(uint32_t frames, uint32_t block = 441);
  const std::vector<std::string>& Boxes() const { return boxes_; }

 private:
  std::vector<std::string> boxes_;
};
