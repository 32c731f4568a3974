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

// The interpolation kernel: a Kaiser-windowed sinc reaching kZeroCrossings source frames to each
// side at unit scale, tabulated at kTablePoints points per frame and interpolated linearly between
// them. Its cutoff sits a little below half the lower of the two rates, so a tone's images above
// that half land in the stop band instead of folding back into the output.
constexpr int kZeroCrossings = 24;
constexpr int kTablePoints = 1024;
constexpr double kCutoff = 0.47;     // of the lower rate
constexpr double kKaiserBeta = 9.0;  // side lobes near -90 dB
constexpr int kTableSize = kZeroCrossings * kTablePoints;

double BesselI0(double x) {
  double sum = 1.0, term = 1.0;
  for (int k = 1; k < 64 && term > sum * 1e-17; ++k) {
    term *= (x / (2.0 * k)) * (x / (2.0 * k));
    sum += term;
  }
  return sum;
}

struct Kernel {
  float value[kTableSize + 1];
  float slope[kTableSize + 1];  // to the next point
  Kernel() {
    const double pi = 3.14159265358979323846;
    const double windowScale = 1.0 / BesselI0(kKaiserBeta);
    for (int i = 0; i <= kTableSize; ++i) {
      double u = static_cast<double>(i) / kTablePoints;
      double x = 2.0 * kCutoff * u;
      double sinc = i == 0 ? 1.0 : std::sin(pi * x) / (pi * x);
      double r = u / kZeroCrossings;
      double window = BesselI0(kKaiserBeta * std::sqrt(std::max(0.0, 1.0 - r * r))) * windowScale;
      value[i] = static_cast<float>(sinc * window);
    }
    for (int i = 0; i < kTableSize; ++i) slope[i] = value[i + 1] - value[i];
    slope[kTableSize] = 0.0f;
  }
};

const Kernel& SincKernel() {
  static const Kernel kernel;
  return kernel;
}

// The frame at position x of a buffer, band-limited: every source frame within the kernel's reach
// weighted by the kernel at its distance, the weights normalised so that a constant stays constant.
// Downsampling widens the kernel by the rate ratio (scale), which lowers its cutoff to the output's
// half rate. A looping buffer reads its taps around the wrap, so a loop joins as its samples do; a
// one-shot is silent outside its frames. Everything is read from the ring as it is now: nothing is
// buffered ahead, so the play cursor needs no correction for a resampler's delay.
void FilteredFrame(const uint8_t* data, uint32_t frames, uint16_t channels, uint16_t bits, bool looping,
                   double position, double scale, float* left, float* right) {
  const Kernel& kernel = SincKernel();
  const double reach = kZeroCrossings * scale;
  const double pointsPerFrame = kTablePoints / scale;
  const int64_t first = static_cast<int64_t>(std::floor(position - reach)) + 1;
  const int64_t last = static_cast<int64_t>(std::floor(position + reach));
  int64_t wrapped = first % static_cast<int64_t>(frames);
  if (wrapped < 0) wrapped += frames;
  uint32_t index = static_cast<uint32_t>(wrapped);
  float sumLeft = 0.0f, sumRight = 0.0f, sumWeights = 0.0f;
  for (int64_t i = first; i <= last; ++i) {
    const bool inside = looping || (i >= 0 && i < static_cast<int64_t>(frames));
    const double distance = std::fabs(static_cast<double>(i) - position) * pointsPerFrame;
    if (distance < kTableSize) {
      const int point = static_cast<int>(distance);
      const float weight = kernel.value[point] + kernel.slope[point] * static_cast<float>(distance - point);
      sumWeights += weight;
      if (inside) {
        const uint32_t base = index * channels;
        const float l = SampleAt(data, bits, base);
        sumLeft += weight * l;
        sumRight += weight * (channels == 2 ? SampleAt(data, bits, base + 1) : l);
      }
    }
    if (++index == frames) index = 0;
  }
  const float norm = sumWeights > 0.0f ? 1.0f / sumWeights : 0.0f;
  *left = sumLeft * norm;
  *right = sumRight * norm;
}
}  // namespace

// One buffer into the accumulator. Equal rates step exactly one frame per output frame, so a
// buffer at full volume and centre pan reaches the output unchanged; other rates go through the
// band-limited kernel. The cursor moves by the source rate in units of the output rate, so after
// n output frames from a frame it stands exactly n * source rate / output rate frames further on,
// rounded down. The rates are read at every block, so either may change while it plays.
void MixerCore::MixOne(AudioBuffer& b, float* out, uint32_t outFrames) {
  const uint8_t* data = b.samples_->data();
  const uint32_t frames = b.frames_;
  const uint16_t sourceChannels = b.format_.channels;
  const uint16_t bits = b.format_.bitsPerSample;
  const uint32_t sourceRate = b.rate_;
  const bool direct = sourceRate == rate;
  if (direct) {
    b.fraction_ = 0;
  } else if (b.fractionUnit_ != rate) {
    b.fraction_ = static_cast<uint32_t>(static_cast<uint64_t>(b.fraction_) * rate / b.fractionUnit_);
  }
  b.fractionUnit_ = rate;
  const double scale = std::max(1.0, static_cast<double>(sourceRate) / rate);
  const double perFraction = 1.0 / rate;
  const float gainLeft = b.gainLeft_ * masterGain;
  const float gainRight = b.gainRight_ * masterGain;
  uint32_t frame = b.frame_;
  uint32_t fraction = b.fraction_;
  for (uint32_t i = 0; i < outFrames; ++i) {
    float left, right;
    if (direct) {
      uint32_t base = frame * sourceChannels;
      left = SampleAt(data, bits, base);
      right = sourceChannels == 2 ? SampleAt(data, bits, base + 1) : left;
    } else {
      double position = frame + fraction * perFraction;
      FilteredFrame(data, frames, sourceChannels, bits, b.looping_, position, scale, &left, &right);
    }
    if (channels == 2) {
      out[2 * i] += left * gainLeft;
      out[2 * i + 1] += right * gainRight;
    } else {
      out[i] += 0.5f * (left * gainLeft + right * gainRight);
    }
    uint32_t advanced = fraction + sourceRate;
    fraction = advanced % rate;
    uint64_t position = static_cast<uint64_t>(frame) + advanced / rate;
    if (position >= frames) {
      if (!b.looping_) {
        // A one-shot ends when its cursor leaves the last frame.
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
