// The sound source base: start, priming, refill and stop of a streaming channel, shared by every
// concrete source, and the glue that binds a source to a channel.
#pragma once
#include <cstdint>

#include "base/ref_counted.h"
#include "platform/audio_device.h"

class ByteStream;
struct StreamChannel;

constexpr int kNormalSpeed = 4096;  // playback speed unit: 4096 = normal speed

class SoundSource : public RefCounted {
 public:
  // Takes over the caller's reference to the stream.
  explicit SoundSource(ByteStream* stream);
  ~SoundSource() override;

  // Opens the byte stream and reads the format: 1 or 0.
  virtual int Open(const char* name) = 0;
  // Stops and closes the channel; 1.
  virtual int Stop(StreamChannel* channel);
  // 1 started (the buffer plays), 0 failed.
  virtual int Start(StreamChannel* channel, int speed, int32_t volume, int32_t pan, int loop);
  // Back to the start of the data; 1, or 0 when the source cannot go back.
  virtual int Rewind(StreamChannel* channel);
  // Writes bytes of PCM into a piece of the ring, silence after the data's end; answers the PCM
  // bytes written before the silence.
  virtual uint32_t Fill(StreamChannel* channel, void* buffer, uint32_t bytes) = 0;
  const WaveFormat* GetFormat() const { return &format_; }
  virtual uint64_t GetTotalBytes() = 0;
  ByteStream* GetSource() const { return stream_; }
  // Event 0 refills the segment at the write cursor, event 1 closes a channel whose data ended.
  virtual int Refill(StreamChannel* channel, int event);
  // Sets the channel's flags, end, bytes left and sizes (segments of the set-up's stream size); 1,
  // or 0 when they cannot be made.
  virtual int CalcBufferSize(StreamChannel* channel) = 0;
  // Fills the first segments of the ring before it plays; 1 or 0.
  virtual int Prime(StreamChannel* channel);

 protected:
  WaveFormat format_{};
  ByteStream* stream_;
};

// Silence in the format's sample encoding.
void FillSilence(const WaveFormat& format, void* buffer, uint32_t bytes);

// Starts the source on a channel (-1 takes the lowest free one): the play id, or -1 (the caller
// then keeps its reference). On success the channel owns the caller's reference.
int32_t StartStreamChannel(int channel, SoundSource* source, int speed, int32_t volume, int32_t pan, int loop);
int StreamRefillCallback(StreamChannel* channel, int event);
void ClearStreamChannel(StreamChannel* channel);
