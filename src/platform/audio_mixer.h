// The state shared by a device and its buffers, and the mix of one block of output.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class AudioBuffer;

struct MixerCore {
  MixerCore();
  ~MixerCore();

  // Guards everything below and every buffer's samples and mixer state. Held only for a mix of
  // one block or a copy of one locked region.
  std::mutex mutex;
  std::vector<AudioBuffer*> buffers;  // every live buffer, playing or not
  uint32_t rate = 44100;
  uint16_t channels = 2;
  int32_t masterVolume = 0;
  float masterGain = 1.0f;
  bool failLocks = false;
  std::vector<float> accumulator;

  // Mixes frames of interleaved 16-bit output and advances the playing buffers; mutex held.
  void MixLocked(int16_t* out, uint32_t frames);

 private:
  struct TapCache;
  static constexpr uint32_t kNoFraction = UINT32_MAX;  // a fraction is always below the rate

  void MixOne(AudioBuffer& buffer, float* out, uint32_t frames);

  std::unique_ptr<TapCache> tapCache;  // the rate converter's weights, made on first use
};
