// The sound device: secondary sound buffers emulated in software and mixed into one output, either
// by an SDL2 audio callback or on demand (offline, for tests and tools).
//
// A buffer holds PCM (8-bit unsigned or 16-bit signed, 1 or 2 channels, any rate) in a ring. Its
// play cursor advances at the buffer's own rate in whole frames while it plays and wraps when it
// loops; the mixer resamples it to the device rate with a band-limited kernel. Writers lock a region, get staging
// memory for it and unlock: the staged bytes are copied into the ring under the mixer's own short lock, so the audio
// callback never waits on anything the engine holds longer than that copy.
//
// The offline device mixes only when Render is called; a test that never renders has a device
// whose play cursors move only when it sets them (SetCurrentPosition), and it can make buffer
// creation and locks fail or mark a buffer lost.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#pragma pack(push, 1)
// The PCM format record of sound buffers and WAVE files (18 bytes, little-endian as stored).
struct WaveFormat {
  uint16_t formatTag;  // 1 = PCM
  uint16_t channels;
  uint32_t samplesPerSec;
  uint32_t avgBytesPerSec;
  uint16_t blockAlign;
  uint16_t bitsPerSample;
  uint16_t cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WaveFormat) == 18);

constexpr uint16_t kWaveFormatPcm = 1;

// Results of the device's operations; 0 is success. The values are ours.
enum AudioResult : int32_t {
  kAudioOk = 0,
  kAudioInvalidParam = 0x1001,
  kAudioBadFormat = 0x1002,
  kAudioOutOfMemory = 0x1003,
  kAudioBufferLost = 0x1004,
  kAudioDeviceFailed = 0x1005,
  kAudioAlreadyLocked = 0x1006,
};

// Volumes are hundredths of a decibel: 0 full, -10000 silent. Pan is the attenuation of the
// opposite side in the same unit: -10000 left only, 0 centre, 10000 right only.
constexpr int32_t kVolumeMin = -10000;
constexpr int32_t kVolumeMax = 0;
constexpr int32_t kPanLeft = -10000;
constexpr int32_t kPanRight = 10000;

// Status bits of a buffer.
constexpr uint32_t kBufferPlaying = 0x1;
constexpr uint32_t kBufferLost = 0x2;
constexpr uint32_t kBufferLooping = 0x4;

// The largest ring a buffer may have, and the rates it may play at.
constexpr uint32_t kMaxBufferBytes = 64u << 20;
constexpr uint32_t kMinBufferRate = 100;
constexpr uint32_t kMaxBufferRate = 200000;

// True for PCM with 1-2 channels, 8 or 16 bits, a rate in range and a consistent block size.
bool IsPlayableFormat(const WaveFormat& format);
// PCM with the derived fields filled.
WaveFormat MakePcmFormat(uint16_t channels, uint32_t rate, uint16_t bits);
// 10^(volume / 2000), 0 at or below -10000.
float VolumeToGain(int32_t volume);

struct MixerCore;

class AudioBuffer {
 public:
  ~AudioBuffer();
  AudioBuffer(const AudioBuffer&) = delete;
  AudioBuffer& operator=(const AudioBuffer&) = delete;

  const WaveFormat& Format() const { return format_; }
  uint32_t Size() const { return size_; }

  // Locks bytes from offset (wrapping at the end: the rest is the second region, which is null
  // and 0 when the region does not wrap). The memory holds the ring's current bytes.
  AudioResult Lock(uint32_t offset, uint32_t bytes, void** first, uint32_t* firstBytes, void** second,
                   uint32_t* secondBytes);
  // Copies the locked regions (as many bytes as given, at most the locked sizes) into the ring.
  AudioResult Unlock(void* first, uint32_t firstBytes, void* second, uint32_t secondBytes);

  AudioResult Play(bool looping);
  AudioResult Stop();
  // The play cursor in bytes (a whole frame); the write cursor equals it.
  AudioResult GetCurrentPosition(uint32_t* play, uint32_t* write) const;
  AudioResult SetCurrentPosition(uint32_t play);
  // The rate it plays at (kMinBufferRate to kMaxBufferRate), at first its format's; a change takes
  // effect at the next mixed block and keeps the cursor.
  AudioResult SetFrequency(uint32_t rate);
  uint32_t Frequency() const;
  AudioResult SetVolume(int32_t volume);
  AudioResult SetPan(int32_t pan);
  int32_t Volume() const;
  int32_t Pan() const;
  AudioResult GetStatus(uint32_t* status) const;
  // Brings a lost buffer back (its samples are silence afterwards).
  AudioResult Restore();
  // Test hook: the buffer behaves as lost until restored.
  void MarkLost();

 private:
  friend class AudioDevice;
  friend struct MixerCore;
  AudioBuffer(std::shared_ptr<MixerCore> core, const WaveFormat& format, uint32_t size,
              std::shared_ptr<std::vector<uint8_t>> samples);

  std::shared_ptr<MixerCore> core_;
  WaveFormat format_;
  uint32_t size_;
  uint32_t frames_;
  // Shared with duplicates; read by the mixer and written by Unlock, both under the core's mutex.
  std::shared_ptr<std::vector<uint8_t>> samples_;
  std::shared_ptr<bool> lost_;  // shared with duplicates, guarded by the core's mutex
  // Mixer state, guarded by the core's mutex.
  bool playing_ = false;
  bool looping_ = false;
  uint32_t frame_ = 0;
  uint32_t fraction_ = 0;      // of a frame, in units of fractionUnit_
  uint32_t fractionUnit_ = 1;  // the output rate the fraction was counted at
  uint32_t rate_;              // frames per second it plays at
  int32_t volume_ = 0;
  int32_t pan_ = 0;
  float gainLeft_ = 1.0f;
  float gainRight_ = 1.0f;
  // Staging of the one lock that may be open; touched only by the thread that locked.
  std::vector<uint8_t> staging_;
  uint32_t lockOffset_ = 0;
  bool locked_ = false;
};

enum class AudioBackend {
  Sdl,      // an SDL2 audio device and its callback
  Offline,  // mixed on demand by Render
  None,     // no device can be made (sound stays off)
};

// Which backend CreateAudioDevice uses (SDL unless a test says otherwise).
void SetAudioBackend(AudioBackend backend);
AudioBackend GetAudioBackend();

class AudioDevice {
 public:
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  AudioBackend Backend() const { return backend_; }
  // 1 normal, 2 priority, 3 exclusive, 4 write-primary; other values are refused.
  AudioResult SetCooperativeLevel(int level);
  // The output format of the mix (16-bit, 1 or 2 channels); opens the SDL device at it, unless it is
  // open at that format already.
  AudioResult SetOutputFormat(const WaveFormat& format);
  const WaveFormat& OutputFormat() const { return output_; }
  // Starts and stops the output (the SDL callback; offline output always renders).
  AudioResult StartOutput();
  void StopOutput();
  void SetMasterVolume(int32_t volume);
  int32_t MasterVolume() const;

  AudioResult CreateBuffer(const WaveFormat& format, uint32_t size, std::shared_ptr<AudioBuffer>* out);
  // A new buffer over the same samples, stopped at position 0, with the original's volume, pan and
  // frequency.
  AudioResult DuplicateBuffer(const AudioBuffer& original, std::shared_ptr<AudioBuffer>* out);

  // Offline: mixes frames of output (interleaved 16-bit at the output format) and advances every
  // playing buffer. An SDL device answers silence without moving anything.
  void Render(int16_t* out, uint32_t frames);

  // Test hooks of the offline device.
  void FailBufferCreation(bool fail);
  void FailLocks(bool fail);

 private:
  friend std::unique_ptr<AudioDevice> CreateAudioDevice(const WaveFormat& output);
  explicit AudioDevice(AudioBackend backend);
  static void SdlCallback(void* user, uint8_t* stream, int bytes);

  AudioBackend backend_;
  std::shared_ptr<MixerCore> core_;
  WaveFormat output_{};
  uint32_t sdlDevice_ = 0;
  bool sdlAudioInit_ = false;
  bool failCreate_ = false;
};

// The device of the configured backend with its output at the given format, or null when there is
// none (no audio driver, or no output device that opens). An output format the device cannot take
// leaves it at 44.1 kHz stereo, for SetOutputFormat to refuse.
std::unique_ptr<AudioDevice> CreateAudioDevice(const WaveFormat& output = MakePcmFormat(2, 44100, 16));
// How many times an SDL output device has been opened in this process (closing and reopening at
// another format counts again).
uint32_t AudioDeviceOpenCount();
