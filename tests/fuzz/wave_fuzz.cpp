// libFuzzer target: parse a WAVE image for each combination of the parts asked for, and play what
// parses on an offline device at a rate of its own, through the mixer's rate conversion.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio_device.h"
#include "platform/debug_output.h"
#include "sound/wave_effects.h"

namespace {
AudioDevice& Device() {
  static std::unique_ptr<AudioDevice> device = [] {
    SetDebugSink([](std::string_view) {});
    SetAudioBackend(AudioBackend::Offline);
    std::unique_ptr<AudioDevice> made = CreateAudioDevice();
    made->SetOutputFormat(MakePcmFormat(2, 44100, 16));
    return made;
  }();
  return *device;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (int asked = 0; asked < 8; ++asked) {
    WaveFormat format;
    const uint8_t* found = nullptr;
    uint32_t foundSize = 0;
    int parsed = ParseWave(data, size, asked & 1 ? &format : nullptr, asked & 2 ? &found : nullptr,
                           asked & 4 ? &foundSize : nullptr);
    if (!parsed) continue;
    if (found && (found < data + 12 || found > data + size)) __builtin_trap();
    if (found && foundSize > static_cast<size_t>(data + size - found)) __builtin_trap();
  }
  WaveFormat format;
  const uint8_t* samples = nullptr;
  uint32_t bytes = 0;
  if (!ParseWave(data, size, &format, &samples, &bytes)) return 0;
  if (format.blockAlign != 0 && bytes % format.blockAlign != 0) __builtin_trap();
  std::shared_ptr<AudioBuffer> buffer;
  if (Device().CreateBuffer(format, bytes, &buffer) != kAudioOk) return 0;
  if (!FillSoundBuffer(buffer.get(), bytes, samples)) __builtin_trap();
  buffer->Play((size & 1) != 0);
  std::vector<int16_t> out(2 * 512);
  Device().Render(out.data(), 512);
  return 0;
}
