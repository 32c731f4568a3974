// The sound layer's module state: one audio device, four streaming channels refilled by a sound
// thread every 10 ms under one re-entrant lock, play ids, volumes and the stop functions.
// Channel 0 carries the music, 1 and 2 effects, 3 the voice (the front end's convention).
#pragma once
#include <cstdint>
#include <memory>

#include "platform/audio_device.h"

class SoundSource;

// StreamSize: eighths of a second a stream segment holds.
constexpr int32_t kDefaultStreamSize = 4;

struct SoundConfig {
  int32_t enable = 0;
  int32_t sampleRate = 44100;
  uint16_t channels = 2;
  uint16_t bitsPerSample = 16;
  int32_t cooperativeLevel = 2;
  int32_t highPriority = 0;  // thread priority 2 (highest) when set, else 1 (above normal)
  int32_t directMusic = 0;
  int32_t streamSizeSetting = kDefaultStreamSize;
};

// Channel flags.
constexpr uint32_t kStreamStarted = 0x1;
constexpr uint32_t kStreamEndOfData = 0x2;  // the source has delivered its last byte
constexpr uint32_t kStreamLooping = 0x4;
constexpr uint32_t kStreamStopRequest = 0x8;
constexpr uint32_t kStreamFading = 0x10;

constexpr int kStreamChannelCount = 4;
constexpr uint32_t kSegmentsPerBuffer = 8;
constexpr uint32_t kPrimedSegments = 4;

struct StreamChannel {
  int32_t index = 0;
  uint64_t end = 0;             // total PCM bytes; the stream has ended once this many are played
  uint64_t streamPosition = 0;  // byte-stream position where the next read continues
  uint64_t bytesLeft = 0;       // PCM bytes the source can still deliver before its end
  uint32_t writeCursor = 0;     // ring offset of the next segment to fill
  uint32_t writeBoundary = 0;   // last byte of the segment the play cursor must leave first
  uint64_t playedBytes = 0;     // segments played times the segment size
  uint64_t writtenBytes = 0;    // PCM bytes put into the ring so far, counted like playedBytes
  uint32_t segmentSize = 0;
  uint32_t bufferSize = 0;
  uint32_t flags = 0;
  WaveFormat format{};                  // the buffer's format (rate scaled for the playback speed)
  std::shared_ptr<AudioBuffer> buffer;  // null: the channel is free
  int (*refill)(StreamChannel* channel, int event) = nullptr;  // 0 fill a segment, 1 data ended
  SoundSource* source = nullptr;                               // one reference owned
  int32_t fadeLevel = 0;
  int32_t fadeStep = 0;
  uint32_t lastFadeTime = 0;
  int32_t playId = -1;
};

// A stream size in eighths of a second as a source uses it: 1 to 32.
int32_t ClampedStreamSize(int32_t eighths);

// 0, or the failing step's code after its box (sound then stays off). A device that cannot be
// made leaves sound off and answers 0. The window is not used here.
int32_t SoundInit(void* window, const SoundConfig& config);
void SoundTerm();

// The re-entrant sound lock. Boxes asked for while it is held are shown when the outermost
// SoundUnlock of that thread releases it.
void SoundLock();
void SoundUnlock();
class SoundLockGuard {
 public:
  SoundLockGuard() { SoundLock(); }
  ~SoundLockGuard() { SoundUnlock(); }
  SoundLockGuard(const SoundLockGuard&) = delete;
  SoundLockGuard& operator=(const SoundLockGuard&) = delete;
};
// Shows the box now, or after the sound lock is released when this thread holds it.
void SoundMessageBox(const char* text, const char* caption);

int32_t NextSoundId();
// Sets the id counter (tests of the wrap).
void SetSoundIdCounter(int32_t value);
int32_t GetStreamChannelId(int channel);
int IsStreamPlaying(int32_t id);
int GetStreamState(int32_t id);
int SetStreamVolume(int32_t id, int32_t volume);
void SetMasterVolume(int32_t volume);
int IsSoundEnabled();
// 1 while a music performance player runs; none can here (Init of the stand-in fails).
int IsDirectMusicEnabled();
void StopStream(int32_t id);
int StopStreamChannel(int channel);
void StopAllStreams();
void SoundStopHook();
StreamChannel* GetStreamChannel(int channel);
int FindFreeStreamChannel();
void CloseStreamChannel(StreamChannel* channel);
void ResetStreamChannels();
// A streaming buffer, or null after its box.
std::shared_ptr<AudioBuffer> CreateStreamBuffer(const WaveFormat& format, uint32_t size);
// One service pass over the four channels; sound lock held.
void ServiceStreams();
int32_t VolumeToDecibels(int level);

// The device while sound is on (tests render the offline device through it), else null.
AudioDevice* SoundDevice();
