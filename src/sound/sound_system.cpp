/*
 * Owns the sound layer's single state object and runs the thread that serves it. SoundInit makes
 * the device, publishes it and starts the thread, which restores lost buffers and services the
 * streams under the lock until SoundTerm asks it to stop. Message boxes raised under the lock wait
 * in a per-thread list until the outermost unlock.
 */
#include "sound/sound_system.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/debug.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "sound/sound_state.h"

// Keeps a segment between an eighth of a second and four seconds: 0 becomes 1 and 100 becomes 32.
int32_t ClampedStreamSize(int32_t eighths) { return std::clamp(eighths, 1, 32); }

SoundState& Sound() {
  static SoundState state;
  return state;
}

namespace {
// Counted per thread, so SoundMessageBox can test it without taking the lock.
thread_local int lockDepth = 0;
struct PendingBox {
  std::string text, caption;
};
thread_local std::vector<PendingBox> pendingBoxes;

void SoundThreadProc() {
  SoundState& s = Sound();
  while (!s.stopRequest.load()) {
    SoundLock();
    RestoreSoundBuffers();
    ServiceStreams();
    SoundUnlock();
    // Sleeps with the lock released so other threads can get in. A stop request is noticed only
    // after this sleep.
    SleepRealMs(10);
  }
  s.stopped.store(1);
}
}  // namespace

void SoundLock() {
  Sound().lock.lock();
  ++lockDepth;
}

void SoundUnlock() {
  --lockDepth;
  Sound().lock.unlock();
  // The mutex is already released here, so a box waiting for its user does not hold up the sound
  // thread.
  if (lockDepth == 0 && !pendingBoxes.empty()) {
    std::vector<PendingBox> boxes;
    // The list is emptied before any box is shown; a nested lock and unlock on this thread then
    // cannot show the same boxes again.
    boxes.swap(pendingBoxes);
    for (const auto& box : boxes) ShowMessageBox(box.text, box.caption, MB_OK);
  }
}

void SoundMessageBox(const char* text, const char* caption) {
  if (lockDepth > 0)
    pendingBoxes.push_back({text, caption});
  else
    ShowMessageBox(text, caption, MB_OK);
}

// A previous successful start must be ended with SoundTerm first, because assigning to a
// std::thread that is still joinable terminates the program.
int32_t SoundInit(void* window, const SoundConfig& config) {
  SoundState& s = Sound();
  ResetSoundSlots();
  ResetStreamChannels();
  {
    SoundLockGuard guard;
    s.streamSize = config.streamSizeSetting;
  }
  s.stopRequest.store(0);
  s.stopped.store(0);
  s.threadPriority = config.highPriority ? 2 : 1;
  s.enabled.store(0);
  s.directMusicEnabled = 0;
  if (!config.enable) return 0;
  // The device opens at the primary format at once, so setting that format later changes nothing.
  const WaveFormat primary =
      MakePcmFormat(config.channels, static_cast<uint32_t>(config.sampleRate), config.bitsPerSample);
  // Held locally until each step has passed, so an early return destroys the device and sound
  // stays off.
  std::unique_ptr<AudioDevice> device = CreateAudioDevice(primary);
  if (!device) return 0;
  if (AudioResult r = device->SetCooperativeLevel(config.cooperativeLevel); r != kAudioOk) {
    ErrorBox("DirectSound", "SetCooperativeLevel(%x)", static_cast<unsigned>(r));
    return r;
  }
  if (AudioResult r = device->SetOutputFormat(primary); r != kAudioOk) {
    ErrorBox("DirectSound", "SetPrimaryFormat(%x)", static_cast<unsigned>(r));
    return r;
  }
  device->StartOutput();
  {
    SoundLockGuard guard;
    s.device = std::move(device);
    s.enabled.store(1);
    s.directMusicEnabled = 1;
    if (config.directMusic) {
      s.musicPlayer = std::make_unique<DirectMusicPlayer>();
      if (!s.musicPlayer->Init(s.device.get(), window)) s.directMusicEnabled = 0;
    } else {
      s.directMusicEnabled = 0;
    }
  }
  // Started last, when the device is in place and the lock is free for the first pass.
  s.thread = std::thread(SoundThreadProc);
  return 0;
}

void SoundTerm() {
  SoundState& s = Sound();
  if (!s.enabled) return;
  if (s.musicPlayer) {
    s.musicPlayer->StopAll();
    s.musicPlayer->Shutdown();
    s.musicPlayer.reset();
  }
  s.stopRequest.store(1);
  // Joined before the lock is taken: the thread needs the lock to finish its pass, so waiting for
  // it while holding the lock would deadlock.
  if (s.thread.joinable()) s.thread.join();
  SoundLockGuard guard;
  // The slots' images and buffers go, and voices left playing with them.
  ResetSoundSlots();
  // Channels left playing by their users are closed so that their sources are released.
  for (int i = 0; i < kStreamChannelCount; ++i)
    if (s.channels[i].buffer) CloseStreamChannel(&s.channels[i]);
  // The device goes after the slots, voices and channels have let go of their buffers.
  s.device->StopOutput();
  s.device.reset();
  s.enabled.store(0);
  s.directMusicEnabled = 0;
}

int32_t NextSoundId() {
  SoundLockGuard guard;
  int32_t id = Sound().idCounter;
  // Wraps from 0x7FFFFFFF to 0, so ids are never negative and -1 stays free to mean failure. The
  // unsigned sum avoids signed overflow.
  Sound().idCounter = static_cast<int32_t>((static_cast<uint32_t>(id) + 1) & 0x7FFFFFFFu);
  return id;
}

void SetSoundIdCounter(int32_t value) {
  SoundLockGuard guard;
  Sound().idCounter = value & 0x7FFFFFFF;
}

int IsSoundEnabled() { return Sound().enabled.load(); }

int IsDirectMusicEnabled() {
  SoundLockGuard guard;
  return Sound().directMusicEnabled;
}

// The pointer is borrowed and taken without the lock; it is valid only until SoundTerm destroys
// the device.
AudioDevice* SoundDevice() { return Sound().device.get(); }

void SetMasterVolume(int32_t volume) {
  SoundLockGuard guard;
  if (Sound().device) Sound().device->SetMasterVolume(volume);
}

int32_t VolumeToDecibels(int level) {
  if (level <= 0) return -10000;
  if (level >= 255) return 0;
  // Level 128 gives 1000 * log10(128 / 255), cut to -299. Level 1 gives -2406, and the test above
  // sends 0 straight to -10000.
  return static_cast<int32_t>(1000.0 * std::log10(level / 255.0));
}

std::shared_ptr<AudioBuffer> CreateStreamBuffer(const WaveFormat& f, uint32_t size) {
  std::shared_ptr<AudioBuffer> buffer;
  // Stays in place when there is no device, so that case also reaches the box below.
  AudioResult r = kAudioDeviceFailed;
  if (AudioDevice* device = Sound().device.get()) r = device->CreateBuffer(f, size, &buffer);
  if (r == kAudioOk) return buffer;
  char text[512];
  std::snprintf(text, sizeof text,
                "CreateStreamBuffer(%X)\r\n  wFormatTag=%4X\r\n  nChannels=%d\r\n  nSamplesPerSec=%d\r\n  "
                "nAvgBytesPerSec=%d\r\n  nBlockAlign=%d\r\n  wBitsPerSample=%d\r\n  cbSize=%d\r\n",
                static_cast<unsigned>(r), f.formatTag, f.channels, static_cast<int>(f.samplesPerSec),
                static_cast<int>(f.avgBytesPerSec), f.blockAlign, f.bitsPerSample, f.cbSize);
  SoundMessageBox(text, "DirectSound");
  return nullptr;
}
