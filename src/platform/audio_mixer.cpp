#include "platform/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio_device.h"

namespace {
inline float SampleAt(const uint8_t* data, uint16_t bits, uint32_t index) {
  if (bits == 8) return static_cast<float>((static_cast<int>(data[index]) - 128) * 256);
  uint32_t at = index * 2;
  return static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(data[at] | (data[at + 1] << 8))));
}
}  // namespace

// One buffer into the accumulator, resampled linearly. Equal rates step exactly one frame per
// output frame, so a buffer at full volume and centre pan reaches the output unchanged.
void MixerCore::MixOne(AudioBuffer& b, float* out, uint32_t outFrames) {
  const uint8_t* data = b.samples_->data();
  const uint32_t frames = b.frames_;
  const uint16_t sourceChannels = b.format_.channels;
  const uint16_t bits = b.format_.bitsPerSample;
  const uint64_t step = (static_cast<uint64_t>(b.format_.samplesPerSec) << 32) / rate;
  const float gainLeft = b.gainLeft_ * masterGain;
  const float gainRight = b.gainRight_ * masterGain;
  uint32_t frame = b.frame_;
  uint32_t fraction = b.fraction_;
  for (uint32_t i = 0; i < outFrames; ++i) {
    uint32_t base = frame * sourceChannels;
    float left = SampleAt(data, bits, base);
    float right = sourceChannels == 2 ? SampleAt(data, bits, base + 1) : left;
    if (fraction != 0) {
      uint32_t next = frame + 1;
      float nextLeft = 0.0f, nextRight = 0.0f;
      if (next < frames || b.looping_) {
        if (next >= frames) next = 0;
        nextLeft = SampleAt(data, bits, next * sourceChannels);
        nextRight = sourceChannels == 2 ? SampleAt(data, bits, next * sourceChannels + 1) : nextLeft;
      }
      float t = static_cast<float>(fraction) * (1.0f / 4294967296.0f);
      left += (nextLeft - left) * t;
      right += (nextRight - right) * t;
    }
    if (channels == 2) {
      out[2 * i] += left * gainLeft;
      out[2 * i + 1] += right * gainRight;
    } else {
      out[i] += 0.5f * (left * gainLeft + right * gainRight);
    }
    uint64_t advanced = static_cast<uint64_t>(fraction) + step;
    fraction = static_cast<uint32_t>(advanced);
    uint64_t position = static_cast<uint64_t>(frame) + (advanced >> 32);
    if (position >= frames) {
      if (!b.looping_) {
        b.playing_ = false;
        frame = 0;
        fraction = 0;
        break;
      }
      position %= frames;
    }
    frame = static_cast<uint32_t>(position);
  }
  b.frame_ = frame;
  b.fraction_ = fraction;
}

void MixerCore::MixLocked(int16_t* out, uint32_t frames) {
  size_t samples = static_cast<size_t>(frames) * channels;
  accumulator.assign(samples, 0.0f);
  for (AudioBuffer* buffer : buffers)
    if (buffer->playing_ && !*buffer->lost_ && buffer->frames_ != 0) MixOne(*buffer, accumulator.data(), frames);
  for (size_t i = 0; i < samples; ++i) {
    float v = std::clamp(accumulator[i], -32768.0f, 32767.0f);
    out[i] = static_cast<int16_t>(std::lrint(v));
  }
}
