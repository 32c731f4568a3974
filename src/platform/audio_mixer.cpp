#include "platform/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Stored by phase within a frame, then by zero crossing: the taps of one output frame at unit
// scale are a frame apart, so they read neighbouring entries instead of one cache line each.
struct Kernel {
  struct Entry {
    float value;
    float slope;  // to the next point
  };
  Entry entries[kTablePoints][kZeroCrossings];

  Kernel() {
    const double pi = 3.14159265358979323846;
    const double windowScale = 1.0 / BesselI0(kKaiserBeta);
    auto at = [&](int i) {
      double u = static_cast<double>(i) / kTablePoints;
      double x = 2.0 * kCutoff * u;
      double sinc = i == 0 ? 1.0 : std::sin(pi * x) / (pi * x);
      double r = u / kZeroCrossings;
      return sinc * BesselI0(kKaiserBeta * std::sqrt(std::max(0.0, 1.0 - r * r))) * windowScale;
    };
    for (int i = 0; i < kTableSize; ++i) {
      float value = static_cast<float>(at(i));
      entries[i % kTablePoints][i / kTablePoints] = {value, static_cast<float>(at(i + 1)) - value};
    }
  }
  // The kernel at a distance in table points, below kTableSize.
  float At(double points) const {
    const int point = static_cast<int>(points);
    const Entry& e = entries[point % kTablePoints][point / kTablePoints];
    return e.value + e.slope * static_cast<float>(points - point);
  }
};

const Kernel& SincKernel() {
  static const Kernel kernel;
  return kernel;
}

template <int Bits>
inline float Sample(const uint8_t* data, uint32_t index) {
  if constexpr (Bits == 8) {
    return static_cast<float>((static_cast<int>(data[index]) - 128) * 256);
  } else {
    return static_cast<float>(
        static_cast<int16_t>(static_cast<uint16_t>(data[2 * index] | (data[2 * index + 1] << 8))));
  }
}

// The most taps a frame can take: the kernel widened by the largest rate ratio the formats allow.
constexpr int kMaxTaps = 2 * kZeroCrossings * (kMaxBufferRate / 8000 + 1) + 2;

// The weights of one output frame, which depend only on its position within a source frame (its
// phase) and the rate ratio: taps from `first` frames after the frame the position falls in.
struct Taps {
  int first;
  int count;
  float norm;  // makes the weights sum to one, so that a constant stays constant
  float weights[kMaxTaps];
};

// Every source frame within the kernel's reach is weighted by the kernel at its distance.
// Downsampling widens the kernel by the rate ratio (scale), which lowers its cutoff to the output's
// half rate.
void ComputeTaps(double phase, double scale, Taps* taps) {
  const Kernel& kernel = SincKernel();
  float* weights = taps->weights;
  float sumWeights = 0.0f;
  if (scale == 1.0) {
    // Unit scale: the taps before the position share one phase of the table, those after it
    // another, so each side walks one row of it.
    const double points = phase * kTablePoints;
    taps->first = 1 - kZeroCrossings;
    taps->count = 2 * kZeroCrossings;
    const int before = static_cast<int>(points);
    const float beforeFraction = static_cast<float>(points - before);
    double afterPoints = kTablePoints - points;
    int skip = 0;
    if (afterPoints >= kTablePoints) {
      afterPoints -= kTablePoints;
      skip = 1;
    }
    const int after = static_cast<int>(afterPoints);
    const float afterFraction = static_cast<float>(afterPoints - after);
    for (int c = 0; c < kZeroCrossings; ++c) {
      const Kernel::Entry& e = kernel.entries[before][c];
      const float weight = e.value + e.slope * beforeFraction;
      weights[kZeroCrossings - 1 - c] = weight;
      sumWeights += weight;
    }
    for (int c = 0; c < kZeroCrossings; ++c) {
      float weight = 0.0f;
      if (c + skip < kZeroCrossings) {
        const Kernel::Entry& e = kernel.entries[after][c + skip];
        weight = e.value + e.slope * afterFraction;
      }
      weights[kZeroCrossings + c] = weight;
      sumWeights += weight;
    }
  } else {
    const double reach = kZeroCrossings * scale;
    const double pointsPerFrame = kTablePoints / scale;
    taps->first = static_cast<int>(std::floor(phase - reach)) + 1;
    taps->count = std::min(kMaxTaps, static_cast<int>(std::floor(phase + reach)) - taps->first + 1);
    double distance = (phase - taps->first) * pointsPerFrame;
    for (int k = 0; k < taps->count; ++k, distance -= pointsPerFrame) {
      const double at = std::fabs(distance);
      const float weight = at < kTableSize ? kernel.At(at) : 0.0f;
      weights[k] = weight;
      sumWeights += weight;
    }
  }
  taps->norm = sumWeights > 0.0f ? 1.0f / sumWeights : 0.0f;
}

// The weighted sum of count frames in a row, all inside the buffer.
template <int Bits, int Channels>
void SumInside(const uint8_t* data, uint32_t base, const float* weights, int count, float* left, float* right) {
  float sumLeft = 0.0f, sumRight = 0.0f;
  int k = 0;
#if defined(__SSE2__)
  if constexpr (Bits == 16) {
    // Four taps at a time, the samples widened in registers.
    __m128 accLow = _mm_setzero_ps(), accHigh = _mm_setzero_ps();
    const uint8_t* at = data + size_t{base} * 2 * Channels;
    for (; k + 4 <= count; k += 4, at += 8 * Channels) {
      const __m128 w = _mm_loadu_ps(weights + k);
      if constexpr (Channels == 2) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));  // L0 R0 .. L3 R3
        const __m128 low = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(s, s), 16));
        const __m128 high = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(s, s), 16));
        accLow = _mm_add_ps(accLow, _mm_mul_ps(low, _mm_unpacklo_ps(w, w)));
        accHigh = _mm_add_ps(accHigh, _mm_mul_ps(high, _mm_unpackhi_ps(w, w)));
      } else {
        const __m128i s = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
        const __m128 v = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(s, s), 16));
        accLow = _mm_add_ps(accLow, _mm_mul_ps(v, w));
      }
    }
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, _mm_add_ps(accLow, accHigh));
    if constexpr (Channels == 2) {
      sumLeft = lanes[0] + lanes[2];
      sumRight = lanes[1] + lanes[3];
    } else {
      sumLeft = (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
    }
  }
#endif
  for (; k < count; ++k) {
    sumLeft += weights[k] * Sample<Bits>(data, (base + k) * Channels);
    if constexpr (Channels == 2) sumRight += weights[k] * Sample<Bits>(data, (base + k) * 2 + 1);
  }
  *left = sumLeft;
  *right = Channels == 2 ? sumRight : sumLeft;
}

// The frame at a position of a buffer, band-limited. A looping buffer reads its taps around the
// wrap, so a loop joins as its samples do; a one-shot is silent outside its frames. Everything is
// read from the ring as it is now: nothing is buffered ahead, so the play cursor needs no
// correction for a resampler's delay.
template <int Bits, int Channels>
void FilteredFrame(const uint8_t* data, uint32_t frames, bool looping, uint32_t frame, const Taps& taps, float* left,
                   float* right) {
  const int64_t first = int64_t{frame} + taps.first;
  const int64_t count = frames;
  float sumLeft = 0.0f, sumRight = 0.0f;
  if (first >= 0 && first + taps.count <= count) {
    SumInside<Bits, Channels>(data, static_cast<uint32_t>(first), taps.weights, taps.count, &sumLeft, &sumRight);
  } else {
    int64_t wrapped = first % count;
    if (wrapped < 0) wrapped += count;
    uint32_t index = static_cast<uint32_t>(wrapped);
    for (int k = 0; k < taps.count; ++k) {
      const int64_t i = first + k;
      if (looping || (i >= 0 && i < count)) {
        sumLeft += taps.weights[k] * Sample<Bits>(data, index * Channels);
        if constexpr (Channels == 2) sumRight += taps.weights[k] * Sample<Bits>(data, index * 2 + 1);
      }
      if (++index == frames) index = 0;
    }
    if constexpr (Channels == 1) sumRight = sumLeft;
  }
  *left = sumLeft * taps.norm;
  *right = sumRight * taps.norm;
}

using FilterFunction = void (*)(const uint8_t*, uint32_t, bool, uint32_t, const Taps&, float*, float*);

FilterFunction FilterFor(uint16_t bits, uint16_t channels) {
  if (bits == 8) return channels == 2 ? FilteredFrame<8, 2> : FilteredFrame<8, 1>;
  return channels == 2 ? FilteredFrame<16, 2> : FilteredFrame<16, 1>;
}
}  // namespace

struct MixerCore::TapCache {
  struct Slot {
    uint32_t fraction = kNoFraction;
    Taps taps;
  };
  Slot slots[4];
};

MixerCore::MixerCore() = default;
MixerCore::~MixerCore() = default;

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
  const FilterFunction filter = FilterFor(bits, sourceChannels);
  const float gainLeft = b.gainLeft_ * masterGain;
  const float gainRight = b.gainRight_ * masterGain;
  uint32_t frame = b.frame_;
  uint32_t fraction = b.fraction_;
  // The phases repeat (twice a frame from 22,050 Hz to 44,100 Hz), so their weights are kept for
  // the block: a few slots, the oldest replaced.
  if (!direct && !tapCache) tapCache = std::make_unique<TapCache>();
  if (tapCache)
    for (TapCache::Slot& slot : tapCache->slots) slot.fraction = kNoFraction;
  size_t nextSlot = 0;
  for (uint32_t i = 0; i < outFrames; ++i) {
    float left, right;
    if (direct) {
      uint32_t base = frame * sourceChannels;
      left = SampleAt(data, bits, base);
      right = sourceChannels == 2 ? SampleAt(data, bits, base + 1) : left;
    } else {
      const Taps* taps = nullptr;
      for (const TapCache::Slot& slot : tapCache->slots)
        if (slot.fraction == fraction) taps = &slot.taps;
      if (!taps) {
        TapCache::Slot& slot = tapCache->slots[nextSlot];
        nextSlot = (nextSlot + 1) % std::size(tapCache->slots);
        ComputeTaps(fraction * perFraction, scale, &slot.taps);
        slot.fraction = fraction;
        taps = &slot.taps;
      }
      filter(data, frames, b.looping_, frame, *taps, &left, &right);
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
  size_t i = 0;
#if defined(__SSE2__)
  // Clamped first, so the conversion (rounding to nearest even, as lrint) never overflows and the
  // saturating pack changes nothing.
  const __m128 low = _mm_set1_ps(-32768.0f), high = _mm_set1_ps(32767.0f);
  for (; i + 8 <= samples; i += 8) {
    const __m128 a = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(&accumulator[i]), low), high);
    const __m128 b = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(&accumulator[i + 4]), low), high);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(_mm_cvtps_epi32(a), _mm_cvtps_epi32(b)));
  }
#endif
  for (; i < samples; ++i) {
    float v = std::clamp(accumulator[i], -32768.0f, 32767.0f);
    out[i] = static_cast<int16_t>(std::lrint(v));
  }
}
