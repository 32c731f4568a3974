// Ogg Vorbis fixtures made with libvorbisenc, a bare libvorbisfile decode to compare against, and
// a sound layer on the offline device.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "sound/sound_system.h"

// Interleaved 16-bit PCM: a sum of two tones, different per channel, frames long.
std::vector<int16_t> TonePcm(int channels, int rate, int frames, int seed = 0);
// An Ogg Vorbis stream of the PCM (one logical stream with the given serial number).
std::string EncodeOgg(const std::vector<int16_t>& pcm, int channels, int rate, int serial = 1);
// The whole stream decoded by libvorbisfile alone, as 16-bit little-endian interleaved samples.
std::vector<int16_t> DecodeOgg(const std::string& bytes);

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
