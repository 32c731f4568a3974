/*
 * Opens the output through SDL or mixes on demand, and makes the sound buffers that play on it. An
 * AudioDevice and its buffers share one MixerCore, whose mutex guards the mix settings and the
 * buffer list. For sound through SDL, CreateAudioDevice opens the device, StartOutput unpauses it,
 * and SdlCallback then has the core mix each block. Offline, Render runs the same mix in the
 * caller's thread.
 */
#include "platform/audio_device.h"

#include <SDL.h>

#include <atomic>
#include <cstring>

#include "platform/audio_mixer.h"

namespace {
std::atomic<AudioBackend> backend{AudioBackend::Sdl};
std::atomic<uint32_t> sdlOpens{0};
// At 44,100 Hz a block of 1024 frames lasts about 23 ms.
constexpr uint16_t kSdlBlockFrames = 1024;

// blockAlign and avgBytesPerSec are not looked at, because SetOutputFormat rebuilds them with
// MakePcmFormat.
bool IsOutputFormat(const WaveFormat& f) {
  return f.formatTag == kWaveFormatPcm && f.bitsPerSample == 16 && f.channels >= 1 && f.channels <= 2 &&
         f.samplesPerSec >= 8000 && f.samplesPerSec <= 192000;
}
}  // namespace

uint32_t AudioDeviceOpenCount() { return sdlOpens.load(); }

void SetAudioBackend(AudioBackend b) { backend.store(b); }
AudioBackend GetAudioBackend() { return backend.load(); }

std::unique_ptr<AudioDevice> CreateAudioDevice(const WaveFormat& output) {
  AudioBackend chosen = backend.load();
  if (chosen == AudioBackend::None) return nullptr;
  // From here each early return runs the destructor, which undoes whatever was set up so far.
  std::unique_ptr<AudioDevice> device(new AudioDevice(chosen));
  // Opened once, at the format asked for: closing an SDL device waits for its thread's next period.
  const WaveFormat format = IsOutputFormat(output) ? output : device->output_;
  if (chosen == AudioBackend::Sdl) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    // Set before the next check, so that the destructor balances the successful SDL_InitSubSystem
    // even when no driver is found.
    device->sdlAudioInit_ = true;
    // A machine without a usable output device plays without sound rather than failing later.
    if (!SDL_GetCurrentAudioDriver()) return nullptr;
  }
  if (device->SetOutputFormat(format) != kAudioOk) return nullptr;
  return device;
}

AudioDevice::AudioDevice(AudioBackend b) : backend_(b), core_(std::make_shared<MixerCore>()) {
  output_ = MakePcmFormat(2, 44100, 16);
}

AudioDevice::~AudioDevice() {
  StopOutput();
  // Closing ends the callback, which holds only a raw pointer to the core, so it must come before
  // the members are destroyed.
  if (sdlDevice_) SDL_CloseAudioDevice(sdlDevice_);
  if (sdlAudioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioResult AudioDevice::SetCooperativeLevel(int level) {
  return level >= 1 && level <= 4 ? kAudioOk : kAudioInvalidParam;
}

AudioResult AudioDevice::SetOutputFormat(const WaveFormat& format) {
  if (!IsOutputFormat(format)) return kAudioBadFormat;
  if (backend_ == AudioBackend::Sdl && sdlDevice_ && format.samplesPerSec == output_.samplesPerSec &&
      format.channels == output_.channels)
    return kAudioOk;
  if (backend_ == AudioBackend::Sdl) {
    if (sdlDevice_) {
      // SDL opens a device paused, so after a change of format the output stays silent until
      // StartOutput is called again.
      SDL_CloseAudioDevice(sdlDevice_);
      sdlDevice_ = 0;
    }
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(format.samplesPerSec);
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<uint8_t>(format.channels);
    want.samples = kSdlBlockFrames;
    want.callback = &AudioDevice::SdlCallback;
    want.userdata = core_.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes.
    sdlDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    // On failure output_ and the core keep the previous format, and StartOutput fails until a
    // later open succeeds.
    if (!sdlDevice_) return kAudioDeviceFailed;
    ++sdlOpens;
  }
  std::lock_guard lock(core_->mutex);
  output_ = MakePcmFormat(format.channels, format.samplesPerSec, 16);
  core_->rate = output_.samplesPerSec;
  core_->channels = output_.channels;
  return kAudioOk;
}

AudioResult AudioDevice::StartOutput() {
  if (backend_ == AudioBackend::Sdl) {
    if (!sdlDevice_) return kAudioDeviceFailed;
    SDL_PauseAudioDevice(sdlDevice_, 0);
  }
  return kAudioOk;
}

void AudioDevice::StopOutput() {
  if (sdlDevice_) SDL_PauseAudioDevice(sdlDevice_, 1);
}

void AudioDevice::SetMasterVolume(int32_t volume) {
  std::lock_guard lock(core_->mutex);
  core_->masterVolume = volume < kVolumeMin ? kVolumeMin : volume > kVolumeMax ? kVolumeMax : volume;
  core_->masterGain = VolumeToGain(core_->masterVolume);
}

int32_t AudioDevice::MasterVolume() const {
  std::lock_guard lock(core_->mutex);
  return core_->masterVolume;
}

AudioResult AudioDevice::CreateBuffer(const WaveFormat& format, uint32_t size, std::shared_ptr<AudioBuffer>* out) {
  if (!out) return kAudioInvalidParam;
  out->reset();
  if (!IsPlayableFormat(format)) return kAudioBadFormat;
  // The ring must hold whole frames: with a blockAlign of 4, 4096 bytes pass and 4098 are refused.
  if (size < format.blockAlign || size > kMaxBufferBytes || size % format.blockAlign != 0) return kAudioInvalidParam;
  if (failCreate_) return kAudioOutOfMemory;
  // Silence is the midpoint 0x80 in unsigned 8-bit samples and 0 in signed 16-bit ones.
  auto samples = std::make_shared<std::vector<uint8_t>>(size, format.bitsPerSample == 8 ? 0x80 : 0);
  std::shared_ptr<AudioBuffer> buffer(new AudioBuffer(core_, format, size, std::move(samples)));
  buffer->lost_ = std::make_shared<bool>(false);
  {
    std::lock_guard lock(core_->mutex);
    core_->buffers.push_back(buffer.get());
  }
  *out = std::move(buffer);
  return kAudioOk;
}

// Samples and the lost flag are shared, so new data or a loss shows in both buffers. Volume, pan,
// rate and gains are copied and can then differ. The original must belong to this device's core,
// since one mutex guards both.
AudioResult AudioDevice::DuplicateBuffer(const AudioBuffer& original, std::shared_ptr<AudioBuffer>* out) {
  if (!out) return kAudioInvalidParam;
  out->reset();
  if (original.core_ != core_) return kAudioInvalidParam;
  if (failCreate_) return kAudioOutOfMemory;
  std::lock_guard lock(core_->mutex);
  std::shared_ptr<AudioBuffer> copy(new AudioBuffer(core_, original.format_, original.size_, original.samples_));
  copy->lost_ = original.lost_;
  copy->volume_ = original.volume_;
  copy->pan_ = original.pan_;
  copy->rate_ = original.rate_;
  copy->gainLeft_ = original.gainLeft_;
  copy->gainRight_ = original.gainRight_;
  core_->buffers.push_back(copy.get());
  *out = std::move(copy);
  return kAudioOk;
}

void AudioDevice::Render(int16_t* out, uint32_t frames) {
  if (backend_ != AudioBackend::Offline) {
    std::memset(out, 0, static_cast<size_t>(frames) * output_.channels * sizeof(int16_t));
    return;
  }
  std::lock_guard lock(core_->mutex);
  core_->MixLocked(out, frames);
}

void AudioDevice::SdlCallback(void* user, uint8_t* stream, int bytes) {
  auto* core = static_cast<MixerCore*>(user);
  std::lock_guard lock(core->mutex);
  // Two bytes per sample: 4096 bytes of stereo make 1024 frames.
  uint32_t frames = static_cast<uint32_t>(bytes) / (2u * core->channels);
  core->MixLocked(reinterpret_cast<int16_t*>(stream), frames);
}

// Checked after the arguments, so a bad format or size still returns its own error.
void AudioDevice::FailBufferCreation(bool fail) { failCreate_ = fail; }

void AudioDevice::FailLocks(bool fail) {
  std::lock_guard lock(core_->mutex);
  core_->failLocks = fail;
}
