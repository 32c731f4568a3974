// Makes the demo game's sounds as Ogg Vorbis files: looping music, the heroine's voice lines, the
// station bell and the waves, and the two sounds the sound settings dialog tests with; and the two
// system sounds as WAVE files. Everything is synthesised from fixed parameters, so each run writes
// the same files.
//
// demosound SOUNDDIR SYSTEMDIR   (writes SOUNDDIR/bgm, SOUNDDIR/voice and SOUNDDIR/se, and
//                                 SUBMIT.WAV and CANCEL.WAV in SYSTEMDIR)
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ogg_encode.h"
#include "wave_encode.h"

namespace {

constexpr int kRate = 22050;
constexpr double kTau = 2 * M_PI;

// Samples in -1 to 1, one channel.
using Wave = std::vector<double>;

double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// A plucked tone that has died away completely by the end of its length.
void AddTone(Wave& out, size_t at, size_t length, double hz, double gain) {
  for (size_t i = 0; i < length && at + i < out.size(); ++i) {
    double t = double(i) / kRate;
    double tail = double(length - i) / double(length);
    double envelope = std::exp(-3.0 * t) * std::min(1.0, tail * 8.0) * std::min(1.0, t * 200.0);
    double v = std::sin(kTau * hz * t) + 0.3 * std::sin(kTau * 2 * hz * t) + 0.1 * std::sin(kTau * 3 * hz * t);
    out[at + i] += gain * envelope * v;
  }
}

// Four bars of a slow arpeggio over a bass line; both channels end in silence, so the loop joins
// without a click. The right channel plays the arpeggio a step later, like a second guitar.
std::vector<Wave> Music(const int (&chords)[4][3], int bassOffset, double beatSeconds) {
  const size_t beat = size_t(beatSeconds * kRate);
  std::vector<Wave> channels(2, Wave(beat * 16, 0.0));
  for (int bar = 0; bar < 4; ++bar) {
    AddTone(channels[0], beat * 4 * bar, beat * 4, NoteHz(chords[bar][0] - 12 + bassOffset), 0.35);
    AddTone(channels[1], beat * 4 * bar, beat * 4, NoteHz(chords[bar][0] - 12 + bassOffset), 0.35);
    for (int step = 0; step < 4; ++step) {
      const int note = chords[bar][step % 3] + (step == 3 ? 12 : 0);
      AddTone(channels[0], beat * (4 * bar + step), beat, NoteHz(note), 0.25);
      AddTone(channels[1], beat * (4 * bar + step) + beat / 2, beat / 2, NoteHz(note + 7), 0.15);
    }
  }
  return channels;
}

// A voiced line: a pitch contour over syllables whose vowel formants shape the harmonics.
Wave Voice(int syllables, double pitch, int seed) {
  static const double kFormants[5][2] = {{800, 1200}, {300, 2300}, {350, 1400}, {500, 1900}, {500, 900}};
  const double syllableSeconds = 0.16;
  const size_t length = size_t((syllables * syllableSeconds + 0.25) * kRate);
  Wave out(length, 0.0);
  std::vector<double> phases(40, 0.0);
  for (size_t i = 0; i < length; ++i) {
    const double t = double(i) / kRate;
    const int syllable = std::min(syllables - 1, int(t / syllableSeconds));
    const double inSyllable = t / syllableSeconds - syllable;
    const double* formant = kFormants[(syllable * 3 + seed) % 5];
    // Rising at the start, falling towards the end of the line.
    const double f0 = pitch * (1.0 + 0.08 * std::sin(kTau * (t * 1.3 + seed * 0.17))) *
                      (1.0 - 0.15 * t / (syllables * syllableSeconds));
    const double open = t < syllables * syllableSeconds ? std::sin(M_PI * std::min(1.0, inSyllable * 1.1)) : 0.0;
    double v = 0;
    for (size_t k = 1; k <= phases.size(); ++k) {
      const double hz = f0 * double(k);
      if (hz > 4000) break;
      phases[k - 1] += kTau * hz / kRate;
      double gain = 0;
      for (const double centre : {formant[0], formant[1]}) gain += 1.0 / (1.0 + std::pow((hz - centre) / 120.0, 2));
      v += gain * std::sin(phases[k - 1]) / double(k);
    }
    out[i] = 0.5 * open * v;
  }
  return out;
}

// A station bell: inharmonic partials ringing out.
Wave Bell(double hz, double seconds) {
  Wave out(size_t(seconds * kRate), 0.0);
  const double partials[][2] = {{1.0, 1.0}, {2.76, 0.5}, {5.40, 0.25}, {8.93, 0.12}};
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    const double tail = double(out.size() - i) / double(out.size());
    for (const auto& p : partials) out[i] += 0.3 * p[1] * std::exp(-t * 2.5 * p[0]) * std::sin(kTau * hz * p[0] * t);
    out[i] *= std::min(1.0, tail * 20.0);
  }
  return out;
}

// Waves on the shore: filtered noise swelling twice per loop; the end crossfades into the start.
Wave Waves(double seconds) {
  const size_t length = size_t(seconds * kRate), fade = kRate / 2;
  Wave noise(length + fade);
  uint32_t state = 12345;
  double low = 0, lower = 0;
  for (double& v : noise) {
    state = state * 1664525u + 1013904223u;
    const double white = double(state >> 8) / double(1u << 24) * 2 - 1;
    low += 0.08 * (white - low);
    lower += 0.3 * (low - lower);
    v = lower;
  }
  Wave out(length);
  for (size_t i = 0; i < length; ++i) {
    const double swell = 0.55 + 0.45 * std::sin(kTau * 2.0 * double(i) / double(length));
    double v = noise[i];
    if (i < fade) {
      const double x = double(i) / double(fade);
      v = noise[i] * x + noise[length + i] * (1 - x);
    }
    out[i] = 2.2 * swell * v;
  }
  return out;
}

// A short two-note blip, rising for a confirmation and falling for a cancel.
Wave Blip(double firstHz, double secondHz) {
  const size_t note = size_t(0.06 * kRate);
  Wave out(note * 2, 0.0);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i % note) / kRate;
    const double hz = i < note ? firstHz : secondHz;
    const double envelope =
        std::min(1.0, t * 400.0) * std::exp(-t * 30.0) * std::min(1.0, double(note - i % note) / 40);
    out[i] = 0.4 * envelope * (std::sin(kTau * hz * t) + 0.2 * std::sin(kTau * 2 * hz * t));
  }
  return out;
}

std::vector<int16_t> Interleave(const std::vector<Wave>& channels) {
  std::vector<int16_t> pcm(channels[0].size() * channels.size());
  for (size_t i = 0; i < channels[0].size(); ++i)
    for (size_t c = 0; c < channels.size(); ++c)
      pcm[i * channels.size() + c] = int16_t(std::lrint(std::clamp(channels[c][i], -1.0, 1.0) * 32000));
  return pcm;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (bytes.empty() || !file) {
    std::fprintf(stderr, "demosound: cannot write %s\n", path.c_str());
    if (file) std::fclose(file);
    return false;
  }
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
}

bool Write(const std::string& path, const std::vector<Wave>& channels) {
  return WriteBytes(path, EncodeOgg(Interleave(channels), int(channels.size()), kRate));
}

bool WriteWave(const std::string& path, const Wave& samples) {
  return WriteBytes(path, EncodeWave(Interleave({samples}), 1, kRate));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: demosound SOUNDDIR SYSTEMDIR\n");
    return 2;
  }
  const std::string out = argv[1], system = argv[2];
  for (const char* folder : {"", "/bgm", "/voice", "/se"}) mkdir((out + folder).c_str(), 0777);
  mkdir(system.c_str(), 0777);

  // C, A minor, F, G; then F, G, E minor, A minor for the walk along the shore.
  const int station[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  const int seaside[4][3] = {{53, 57, 60}, {55, 59, 62}, {52, 55, 59}, {57, 60, 64}};
  bool ok =
      Write(out + "/bgm/BGM01.ogg", Music(station, 0, 0.6)) && Write(out + "/bgm/BGM02.ogg", Music(seaside, 0, 0.5));
  const struct {
    const char* name;
    int syllables;
    double pitch;
  } voices[] = {{"A0001", 16, 260}, {"A0002", 10, 250}, {"V_TEST", 6, 265}};
  for (int i = 0; ok && i < int(std::size(voices)); ++i)
    ok = Write(out + "/voice/" + voices[i].name + ".ogg", {Voice(voices[i].syllables, voices[i].pitch, i)});
  ok = ok && Write(out + "/se/SE_BELL.ogg", {Bell(880, 2.0)}) && Write(out + "/se/INS02.ogg", {Bell(1320, 0.8)}) &&
       Write(out + "/se/SE_WAVE.ogg", {Waves(6.0)});
  ok = ok && WriteWave(system + "/SUBMIT.WAV", Blip(880, 1320)) && WriteWave(system + "/CANCEL.WAV", Blip(660, 440));
  return ok ? 0 : 1;
}
