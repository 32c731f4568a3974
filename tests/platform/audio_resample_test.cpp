// Rate conversion of the offline mixer: spectra of resampled tones against the linear
// interpolation the mixer used before, loops across the wrap, and rate changes while playing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/audio_device.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

std::vector<int16_t> Tone(uint32_t rate, double hz, uint32_t frames, double amplitude) {
  std::vector<int16_t> pcm(frames);
  for (uint32_t i = 0; i < frames; ++i)
    pcm[i] = static_cast<int16_t>(std::lrint(amplitude * std::sin(2 * kPi * hz * i / rate)));
  return pcm;
}

// What the mixer did before: linear interpolation between neighbouring frames of a looping mono
// ring, the position stepping in 1/2^32 of a frame.
std::vector<int16_t> LinearResample(const std::vector<int16_t>& ring, uint32_t inRate, uint32_t outRate,
                                    uint32_t outFrames) {
  std::vector<int16_t> out(outFrames);
  const uint64_t step = (static_cast<uint64_t>(inRate) << 32) / outRate;
  const uint32_t frames = static_cast<uint32_t>(ring.size());
  uint32_t frame = 0, fraction = 0;
  for (uint32_t i = 0; i < outFrames; ++i) {
    float v = ring[frame];
    if (fraction != 0) {
      float next = ring[(frame + 1) % frames];
      v += (next - v) * (static_cast<float>(fraction) * (1.0f / 4294967296.0f));
    }
    out[i] = static_cast<int16_t>(std::lrint(v));
    uint64_t advanced = static_cast<uint64_t>(fraction) + step;
    fraction = static_cast<uint32_t>(advanced);
    frame = static_cast<uint32_t>((frame + (advanced >> 32)) % frames);
  }
  return out;
}

// Magnitudes of the DFT bins 0 to n/2 of the samples (a direct sum: the lengths here are small).
std::vector<double> Spectrum(const std::vector<int16_t>& x) {
  const size_t n = x.size();
  std::vector<double> c(n), s(n);
  for (size_t i = 0; i < n; ++i) {
    c[i] = std::cos(2 * kPi * static_cast<double>(i) / static_cast<double>(n));
    s[i] = std::sin(2 * kPi * static_cast<double>(i) / static_cast<double>(n));
  }
  std::vector<double> magnitude(n / 2 + 1);
  for (size_t k = 0; k <= n / 2; ++k) {
    double re = 0, im = 0;
    for (size_t i = 0; i < n; ++i) {
      size_t at = (k * i) % n;
      re += x[i] * c[at];
      im -= x[i] * s[at];
    }
    magnitude[k] = std::hypot(re, im);
  }
  return magnitude;
}

struct ToneLevels {
  double toneAmplitude;   // of the tone's bin, in sample units
  double worstProductDb;  // the strongest other bin, relative to the tone
};

// The window holds a whole number of the output's periods, so the tone and everything the
// conversion makes of it fall on bins: no window, no leakage between them.
ToneLevels Levels(const std::vector<int16_t>& x, size_t toneBin) {
  std::vector<double> magnitude = Spectrum(x);
  double worst = 0;
  for (size_t k = 0; k < magnitude.size(); ++k)
    if (k != toneBin) worst = std::max(worst, magnitude[k]);
  return {magnitude[toneBin] * 2 / static_cast<double>(x.size()),
          20 * std::log10(std::max(worst, 1e-9) / magnitude[toneBin])};
}

double RmsDb(const std::vector<int16_t>& x, double fullAmplitude) {
  double sum = 0;
  for (int16_t v : x) sum += static_cast<double>(v) * v;
  return 10 * std::log10(std::max(sum / static_cast<double>(x.size()), 1e-12) / (fullAmplitude * fullAmplitude / 2));
}

class Resampling : public ::testing::Test {
 protected:
  void SetUp() override { SetAudioBackend(AudioBackend::Offline); }
  void TearDown() override {
    buffer_.reset();
    SetAudioBackend(AudioBackend::Sdl);
  }

  // A device at the rate and a buffer holding the interleaved samples, playing (kept by the
  // fixture); both mono unless told.
  std::shared_ptr<AudioBuffer> Play(uint32_t deviceRate, uint32_t bufferRate, const std::vector<int16_t>& pcm,
                                    bool looping = true, uint16_t channels = 1) {
    buffer_.reset();
    device_ = CreateAudioDevice();
    EXPECT_TRUE(device_);
    EXPECT_EQ(device_->SetOutputFormat(MakePcmFormat(channels, deviceRate, 16)), kAudioOk);
    std::shared_ptr<AudioBuffer> buffer;
    const uint32_t bytes = static_cast<uint32_t>(pcm.size() * 2);
    EXPECT_EQ(device_->CreateBuffer(MakePcmFormat(channels, bufferRate, 16), bytes, &buffer), kAudioOk);
    void *a, *b;
    uint32_t na, nb;
    EXPECT_EQ(buffer->Lock(0, bytes, &a, &na, &b, &nb), kAudioOk);
    std::memcpy(a, pcm.data(), na);
    EXPECT_EQ(buffer->Unlock(a, na, b, nb), kAudioOk);
    EXPECT_EQ(buffer->Play(looping), kAudioOk);
    buffer_ = buffer;
    return buffer;
  }
  std::vector<int16_t> Render(uint32_t frames, uint16_t channels = 1) {
    std::vector<int16_t> out(size_t{frames} * channels);
    device_->Render(out.data(), frames);
    return out;
  }
  static uint32_t Cursor(const AudioBuffer& buffer) {
    uint32_t play = 0;
    EXPECT_EQ(buffer.GetCurrentPosition(&play, nullptr), kAudioOk);
    return play;
  }

  std::unique_ptr<AudioDevice> device_;
  std::shared_ptr<AudioBuffer> buffer_;
};
}  // namespace

// 1 kHz at 22,050 Hz repeats every 441 frames; on 48,000 Hz that is 960 frames (20 ms), so a
// window of 3,840 output frames holds the tone in bin 80 and every product on a bin of its own.
TEST_F(Resampling, AToneUpsampledTo48kHzKeepsItsImagesFarBelowIt) {
  const double amplitude = 16384;
  const std::vector<int16_t> ring = Tone(22050, 1000, 441 * 20, amplitude);
  Play(48000, 22050, ring);
  std::vector<int16_t> mixed = Render(960 + 3840);
  mixed.erase(mixed.begin(), mixed.begin() + 960);
  std::vector<int16_t> linear = LinearResample(ring, 22050, 48000, 960 + 3840);
  linear.erase(linear.begin(), linear.begin() + 960);

  const ToneLevels banded = Levels(mixed, 80), old = Levels(linear, 80);
  std::printf("1 kHz at 22050 Hz on 48000 Hz: strongest product %.1f dB below the tone (linear: %.1f dB)\n",
              -banded.worstProductDb, -old.worstProductDb);
  EXPECT_LE(banded.worstProductDb, -60.0);
  EXPECT_GT(old.worstProductDb, -60.0);  // what the linear mixer let through
  EXPECT_NEAR(banded.toneAmplitude, amplitude, amplitude * 0.001);
}

// 15 kHz in a 44,100 Hz buffer has no place in a 22,050 Hz output: it must go, not fold down to
// 7,050 Hz, while the 1 kHz beside it passes.
TEST_F(Resampling, AToneAboveTheOutputsHalfRateIsRemovedNotFolded) {
  const double amplitude = 8192;
  std::vector<int16_t> ring = Tone(44100, 15000, 44100, amplitude);
  const std::vector<int16_t> low = Tone(44100, 1000, 44100, amplitude);
  for (size_t i = 0; i < ring.size(); ++i) ring[i] = static_cast<int16_t>(ring[i] + low[i]);
  Play(22050, 44100, ring);
  const std::vector<int16_t> mixed = Render(11025);
  const std::vector<int16_t> linear = LinearResample(ring, 44100, 22050, 11025);
  // What is left besides the 1 kHz tone, against the 15 kHz tone's level.
  auto leftOver = [&](const std::vector<int16_t>& out) {
    std::vector<int16_t> rest(out.size());
    for (size_t n = 0; n < out.size(); ++n)
      rest[n] = static_cast<int16_t>(std::lrint(out[n] - amplitude * std::sin(2 * kPi * 1000.0 * n / 22050)));
    return RmsDb(rest, amplitude);
  };
  const double banded = leftOver(mixed), old = leftOver(linear);
  std::printf("15 kHz at 44100 Hz on 22050 Hz: %.1f dB of it left (linear: %.1f dB)\n", banded, old);
  EXPECT_LE(banded, -60.0);
  EXPECT_GT(old, -10.0);
}

// The ring holds 400 whole periods; its taps are read across the wrap, so three laps of the loop
// are the same sine as a tone that never wrapped.
TEST_F(Resampling, LoopsJoinAcrossTheWrap) {
  struct Case {
    uint32_t bufferRate, deviceRate;
  };
  for (const Case& c : {Case{22050, 48000}, Case{22050, 44100}, Case{48000, 44100}, Case{11025, 22050}}) {
    const double amplitude = 16384;
    const uint32_t frames = c.bufferRate * 400 / 1000;
    const std::vector<int16_t> ring = Tone(c.bufferRate, 1000, frames, amplitude);
    Play(c.deviceRate, c.bufferRate, ring);
    const uint32_t outFrames = static_cast<uint32_t>(uint64_t{3} * frames * c.deviceRate / c.bufferRate);
    std::vector<int16_t> mixed = Render(outFrames);
    double worst = 0;
    for (uint32_t n = 0; n < outFrames; ++n)
      worst = std::max(worst, std::fabs(mixed[n] - amplitude * std::sin(2 * kPi * 1000.0 * n / c.deviceRate)));
    EXPECT_LE(worst, 4.0) << c.bufferRate << " on " << c.deviceRate;
  }
}

// Each channel of a stereo buffer is converted on its own: a different tone on each side comes out
// on its side, up and down, at ratios whose phases repeat every frame or two and at ones where
// they do not.
TEST_F(Resampling, StereoKeepsEachSideItsOwnTone) {
  struct Case {
    uint32_t bufferRate, deviceRate;
  };
  for (const Case& c : {Case{22050, 44100}, Case{22050, 48000}, Case{48000, 44100}, Case{11025, 44100}}) {
    const double amplitude = 12000, leftHz = 1000, rightHz = 250;
    const uint32_t frames = c.bufferRate * 400 / 1000;  // whole periods of both tones
    const std::vector<int16_t> left = Tone(c.bufferRate, leftHz, frames, amplitude);
    const std::vector<int16_t> right = Tone(c.bufferRate, rightHz, frames, amplitude);
    std::vector<int16_t> ring(2 * size_t{frames});
    for (uint32_t i = 0; i < frames; ++i) {
      ring[2 * i] = left[i];
      ring[2 * i + 1] = right[i];
    }
    Play(c.deviceRate, c.bufferRate, ring, true, 2);
    const uint32_t outFrames = static_cast<uint32_t>(uint64_t{2} * frames * c.deviceRate / c.bufferRate);
    const std::vector<int16_t> mixed = Render(outFrames, 2);
    double worstLeft = 0, worstRight = 0;
    for (uint32_t n = 0; n < outFrames; ++n) {
      const double t = 2 * kPi * n / c.deviceRate;
      worstLeft = std::max(worstLeft, std::fabs(mixed[2 * n] - amplitude * std::sin(leftHz * t)));
      worstRight = std::max(worstRight, std::fabs(mixed[2 * n + 1] - amplitude * std::sin(rightHz * t)));
    }
    EXPECT_LE(worstLeft, 4.0) << c.bufferRate << " on " << c.deviceRate;
    EXPECT_LE(worstRight, 4.0) << c.bufferRate << " on " << c.deviceRate;
  }
}

TEST_F(Resampling, ARateChangedWhilePlayingGoesOnFromTheCursor) {
  const double amplitude = 16384;
  const std::vector<int16_t> ring = Tone(22050, 1000, 441 * 20, amplitude);
  std::shared_ptr<AudioBuffer> buffer = Play(48000, 22050, ring);
  std::vector<int16_t> mixed = Render(4800);
  EXPECT_EQ(Cursor(*buffer), 2205u * 2);  // 4800 * 22050 / 48000 frames
  ASSERT_EQ(buffer->SetFrequency(44100), kAudioOk);
  EXPECT_EQ(buffer->Frequency(), 44100u);
  std::vector<int16_t> faster = Render(4800);
  EXPECT_EQ(Cursor(*buffer), (2205u + 4410u) % 8820u * 2);
  mixed.insert(mixed.end(), faster.begin(), faster.end());
  // The ring's sine read at the cursor's positions: the change bends the pitch, never the phase.
  double worst = 0;
  for (uint32_t n = 0; n < mixed.size(); ++n) {
    double position = n < 4800 ? n * 22050.0 / 48000 : 2205 + (n - 4800) * 44100.0 / 48000;
    worst = std::max(worst, std::fabs(mixed[n] - amplitude * std::sin(2 * kPi * 1000.0 * position / 22050)));
  }
  EXPECT_LE(worst, 4.0);
  EXPECT_EQ(buffer->SetFrequency(kMinBufferRate - 1), kAudioInvalidParam);
  EXPECT_EQ(buffer->SetFrequency(kMaxBufferRate + 1), kAudioInvalidParam);
}

// A one-shot at half the device's rate stays on each frame for two output frames and stops as its
// cursor leaves the last one.
TEST_F(Resampling, AOneShotStopsAtItsLastFrame) {
  const std::vector<int16_t> pcm = Tone(22050, 1000, 300, 8000);
  std::shared_ptr<AudioBuffer> buffer = Play(44100, 22050, pcm, false);
  uint32_t status = 0;
  Render(599);
  EXPECT_EQ(buffer->GetStatus(&status), kAudioOk);
  EXPECT_EQ(status & kBufferPlaying, kBufferPlaying);
  EXPECT_EQ(Cursor(*buffer), 299u * 2);
  Render(1);
  EXPECT_EQ(buffer->GetStatus(&status), kAudioOk);
  EXPECT_EQ(status & kBufferPlaying, 0u);
}
