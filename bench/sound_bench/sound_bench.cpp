// Decode cost per segment, start latency and the service share of four looping channels, each
// beside the bare libvorbisfile loop doing the same decoding, and the mixer's rate conversion
// beside SDL's audio stream. Compare the pairs as ratios.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "ogg_encode.h"
#include "platform/audio_device.h"
#include "platform/file.h"
#include "platform/message_box.h"
#include "sound/byte_stream.h"
#include "sound/ogg_source.h"
#include "sound/sound_system.h"

namespace {
constexpr int kRate = 44100;
constexpr uint32_t kSegment = 4 * kRate * 4 / 8;  // half a second of stereo at stream size 4
constexpr uint32_t kServiceFrames = kRate / 100;  // what the sound thread sees in 10 ms

const std::string& Music() {
  static const std::string ogg = EncodeOgg(TonePcm(2, kRate, kRate * 20), 2, kRate);
  return ogg;
}

const std::string& MusicPath() {
  static const std::string path = [] {
    std::string p = "/tmp/sound_bench_music.ogg";
    File out = File::CreateWrite(p);
    out.Write(Music().data(), Music().size());
    out.Close();
    return p;
  }();
  return path;
}

// The bare decoder: n bytes of PCM from an open file, rewinding at the end like a loop.
void BareDecode(OggVorbis_File* file, char* out, uint32_t n) {
  uint32_t done = 0;
  int link = 0;
  while (done < n) {
    long got = ov_read(file, out + done, static_cast<int>(n - done), 0, 2, 1, &link);
    if (got == 0) ov_pcm_seek(file, 0);
    if (got > 0) done += static_cast<uint32_t>(got);
  }
}

class Sound {
 public:
  Sound() {
    SetAudioBackend(AudioBackend::Offline);
    SetMessageBoxHook([](std::string_view, std::string_view, unsigned) { return IDOK; });
    SoundConfig config;
    config.enable = 1;
    SoundInit(nullptr, config);
  }
  ~Sound() {
    StopAllStreams();
    SoundTerm();
    SetMessageBoxHook(nullptr);
  }
};
}  // namespace

static void DecodeSegment_Source(benchmark::State& state) {
  OggSource* source = CreateOggSource(CreateMemoryStream(std::vector<uint8_t>(Music().begin(), Music().end())));
  source->Open("music");
  StreamChannel channel;
  source->CalcBufferSize(&channel);
  channel.format = *source->GetFormat();
  channel.flags = kStreamLooping;
  std::vector<char> segment(channel.segmentSize);
  for (auto _ : state) {
    source->Fill(&channel, segment.data(), channel.segmentSize);
    benchmark::DoNotOptimize(segment.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * channel.segmentSize);
  source->Release();
}
BENCHMARK(DecodeSegment_Source);

static void DecodeSegment_Bare(benchmark::State& state) {
  OggMemory memory{&Music()};
  OggVorbis_File file;
  memory.Open(&file);
  std::vector<char> segment(kSegment);
  for (auto _ : state) {
    BareDecode(&file, segment.data(), kSegment);
    benchmark::DoNotOptimize(segment.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSegment);
  ov_clear(&file);
}
BENCHMARK(DecodeSegment_Bare);

// Open, four segments primed, playing; then stopped (not timed).
static void StartLatency_PlayOggLocked(benchmark::State& state) {
  Sound sound;
  const std::string& path = MusicPath();
  for (auto _ : state) {
    int32_t id = PlayOggLocked(nullptr, path.c_str(), 0, 1, kNormalSpeed, 0, 0);
    state.PauseTiming();
    if (id == -1) state.SkipWithError("did not start");
    StopStream(id);
    state.ResumeTiming();
  }
}
BENCHMARK(StartLatency_PlayOggLocked)->Unit(benchmark::kMillisecond);

static void StartLatency_Bare(benchmark::State& state) {
  const std::string& path = MusicPath();
  std::vector<char> primed(4 * kSegment);
  for (auto _ : state) {
    std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(path);
    std::string held(bytes->begin(), bytes->end());
    OggMemory memory{&held};
    OggVorbis_File file;
    memory.Open(&file);
    BareDecode(&file, primed.data(), 4 * kSegment);
    benchmark::DoNotOptimize(primed.data());
    ov_clear(&file);
  }
}
BENCHMARK(StartLatency_Bare)->Unit(benchmark::kMillisecond);

// One 10 ms service pass over four looping music channels. "share" is the part of a core the
// sound thread needs for it (time per pass / 10 ms).
static void ServiceShare_FourLoopingChannels(benchmark::State& state) {
  Sound sound;
  const std::string& path = MusicPath();
  for (int channel = 0; channel < 4; ++channel) PlayOggLocked(nullptr, path.c_str(), channel, 1, kNormalSpeed, 0, 0);
  std::vector<int16_t> out(2 * kServiceFrames);
  for (auto _ : state) {
    state.PauseTiming();
    SoundDevice()->Render(out.data(), kServiceFrames);
    state.ResumeTiming();
    SoundLockGuard guard;
    ServiceStreams();
  }
  state.counters["share"] = benchmark::Counter(static_cast<double>(state.iterations()) * 0.01,
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ServiceShare_FourLoopingChannels)->UseRealTime();

static void ServiceShare_FourBareDecoders(benchmark::State& state) {
  OggMemory memory[4] = {{&Music()}, {&Music()}, {&Music()}, {&Music()}};
  OggVorbis_File files[4];
  for (int i = 0; i < 4; ++i) memory[i].Open(&files[i]);
  std::vector<char> pcm(4 * kServiceFrames);
  for (auto _ : state)
    for (auto& file : files) BareDecode(&file, pcm.data(), 4 * kServiceFrames);
  state.counters["share"] = benchmark::Counter(static_cast<double>(state.iterations()) * 0.01,
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  for (auto& file : files) ov_clear(&file);
}
BENCHMARK(ServiceShare_FourBareDecoders)->UseRealTime();

// The mix of four playing channels into 10 ms of output (the audio callback's work).
static void MixShare_FourChannels(benchmark::State& state) {
  Sound sound;
  const std::string& path = MusicPath();
  for (int channel = 0; channel < 4; ++channel) PlayOggLocked(nullptr, path.c_str(), channel, 1, kNormalSpeed, 0, 0);
  std::vector<int16_t> out(2 * kServiceFrames);
  for (auto _ : state) SoundDevice()->Render(out.data(), kServiceFrames);
  state.counters["share"] = benchmark::Counter(static_cast<double>(state.iterations()) * 0.01,
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(MixShare_FourChannels)->UseRealTime();

// Rate conversion: 10 ms of 44,100 Hz stereo output from a looping stereo buffer at 22,050 Hz (the
// usual rate of a game's music beside a CD-rate device), by the mixer and by SDL's audio stream.
constexpr uint32_t kLowRate = 22050;

std::vector<int16_t> StereoTone(uint32_t frames) {
  std::vector<int16_t> pcm(2 * size_t{frames});
  for (uint32_t i = 0; i < frames; ++i) {
    pcm[2 * i] = static_cast<int16_t>(std::lrint(12000 * std::sin(i * 0.285)));
    pcm[2 * i + 1] = static_cast<int16_t>(std::lrint(12000 * std::sin(i * 0.071)));
  }
  return pcm;
}

static void Resample22050To44100_Mixer(benchmark::State& state) {
  SetAudioBackend(AudioBackend::Offline);
  std::unique_ptr<AudioDevice> device = CreateAudioDevice();
  device->SetOutputFormat(MakePcmFormat(2, kRate, 16));
  const std::vector<int16_t> pcm = StereoTone(kLowRate);
  const uint32_t bytes = static_cast<uint32_t>(pcm.size() * 2);
  std::shared_ptr<AudioBuffer> buffer;
  device->CreateBuffer(MakePcmFormat(2, kLowRate, 16), bytes, &buffer);
  void *a, *b;
  uint32_t na, nb;
  buffer->Lock(0, bytes, &a, &na, &b, &nb);
  std::memcpy(a, pcm.data(), na);
  buffer->Unlock(a, na, b, nb);
  buffer->Play(true);
  std::vector<int16_t> out(2 * kServiceFrames);
  for (auto _ : state) device->Render(out.data(), kServiceFrames);
  buffer.reset();
  device.reset();
  SetAudioBackend(AudioBackend::Sdl);
}
BENCHMARK(Resample22050To44100_Mixer);

static void Resample22050To44100_SdlStream(benchmark::State& state) {
  SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, 2, kLowRate, AUDIO_S16SYS, 2, kRate);
  const std::vector<int16_t> pcm = StereoTone(kLowRate);
  std::vector<int16_t> out(2 * kServiceFrames);
  const uint32_t inFrames = kServiceFrames * kLowRate / kRate;
  uint32_t at = 0;
  for (auto _ : state) {
    SDL_AudioStreamPut(stream, pcm.data() + 2 * size_t{at}, static_cast<int>(inFrames * 4));
    at = (at + inFrames) % (kLowRate - inFrames);
    benchmark::DoNotOptimize(SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size() * 2)));
  }
  SDL_FreeAudioStream(stream);
}
BENCHMARK(Resample22050To44100_SdlStream);

BENCHMARK_MAIN();
