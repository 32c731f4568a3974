/*
 * Runs a sound source through a channel's ring buffer, from its start to its end.
 * StartStreamChannel binds a source to a free channel and calls Start, which sizes and creates the
 * buffer, primes half the ring and begins playback. After that StreamRefillCallback hands each
 * event to Refill, which fills one segment or closes the channel. Producing the samples is left to
 * the source's Fill, and both entry points hold the sound lock because the sound thread shares the
 * channels.
 */
#include "sound/stream.h"

#include <cstring>

#include "sound/byte_stream.h"
#include "sound/sound_system.h"

void FillSilence(const WaveFormat& format, void* buffer, uint32_t bytes) {
  // Eight-bit PCM is unsigned and rests at 0x80, while 16-bit PCM is signed and rests at 0.
  std::memset(buffer, format.bitsPerSample == 8 ? 0x80 : 0, bytes);
}

SoundSource::SoundSource(ByteStream* stream) : stream_(stream) {}

SoundSource::~SoundSource() {
  if (stream_) stream_->Release();
}

int SoundSource::Stop(StreamChannel* channel) {
  ClearStreamChannel(channel);
  return 1;
}

int SoundSource::Rewind(StreamChannel*) { return 1; }

int SoundSource::Start(StreamChannel* channel, int speed, int32_t volume, int32_t pan, int loop) {
  channel->streamPosition = static_cast<uint64_t>(stream_->Tell());
  channel->writeCursor = 0;
  channel->playedBytes = 0;
  channel->writtenBytes = 0;
  channel->format = format_;
  // speed is fixed point with 12 fraction bits, so 4096 is normal speed and 6144 turns 44100 Hz
  // into 66150.
  uint64_t rate = (static_cast<uint64_t>(format_.samplesPerSec) * static_cast<uint32_t>(speed)) >> 12;
  uint64_t perSecond = (static_cast<uint64_t>(format_.avgBytesPerSec) * static_cast<uint32_t>(speed)) >> 12;
  // A negative speed became a huge unsigned factor above, so neither product may be used before
  // this test.
  if (speed <= 0 || rate > UINT32_MAX || perSecond > UINT32_MAX) return 0;
  channel->format.samplesPerSec = static_cast<uint32_t>(rate);
  channel->format.avgBytesPerSec = static_cast<uint32_t>(perSecond);
  if (!CalcBufferSize(channel)) return 0;
  // A loop of nothing would spin the refills without ever delivering a byte.
  if (loop && channel->end == 0) return 0;
  channel->buffer = CreateStreamBuffer(channel->format, channel->bufferSize);
  if (!channel->buffer) return 0;
  // The flags go in after CalcBufferSize, which may clear them as the Ogg source's does, and
  // before Prime, whose Fill needs the looping flag to carry a short sound round.
  channel->flags |= kStreamStarted;
  if (loop) channel->flags |= kStreamLooping;
  if (!Prime(channel)) return 0;
  // Taken only after priming has worked, so a failed start uses up no id.
  channel->playId = NextSoundId();
  channel->buffer->SetPan(pan);
  channel->buffer->SetVolume(volume < kVolumeMin ? kVolumeMin : volume > kVolumeMax ? kVolumeMax : volume);
  channel->buffer->SetCurrentPosition(0);
  channel->buffer->Play(true);
  return 1;
}

// The first half of the ring straight from the source; a looping source goes on from its start
// inside Fill, so short loops need no copying here.
int SoundSource::Prime(StreamChannel* channel) {
  uint32_t bytes = channel->segmentSize * kPrimedSegments;
  void* region = nullptr;
  void* second = nullptr;
  uint32_t regionBytes = 0, secondBytes = 0;
  if (channel->buffer->Lock(0, bytes, &region, &regionBytes, &second, &secondBytes) != kAudioOk) return 0;
  // Must be zero before Fill, which works out the channel's end from it when the data breaks off
  // early.
  channel->writtenBytes = 0;
  Fill(channel, region, regionBytes);
  // With 88200-byte segments the four primed ones put the cursor at 352800 and the boundary at
  // 88199, the last byte of the first segment.
  channel->writeCursor = regionBytes % channel->bufferSize;
  channel->writeBoundary = channel->segmentSize - 1;
  channel->playedBytes = 0;
  // Counts any silence padding too, because playedBytes also moves in whole segments.
  channel->writtenBytes = regionBytes;
  channel->streamPosition = static_cast<uint64_t>(stream_->Tell());
  channel->buffer->Unlock(region, regionBytes, second, secondBytes);
  return 1;
}

int SoundSource::Refill(StreamChannel* channel, int event) {
  // Checked before the event, so a requested stop takes effect on whichever call comes first and
  // nothing more is decoded.
  if (channel->flags & kStreamStopRequest) {
    channel->buffer->Stop();
    ClearStreamChannel(channel);
    return 1;
  }
  if (event == 0) {
    void* region = nullptr;
    void* second = nullptr;
    uint32_t regionBytes = 0, secondBytes = 0;
    if (channel->buffer->Lock(channel->writeCursor, channel->segmentSize, &region, &regionBytes, &second,
                              &secondBytes) != kAudioOk)
      return 0;
    if (!(channel->flags & kStreamEndOfData) || (channel->flags & kStreamLooping)) {
      // The decoder expects its bytes to go on from where its last read stopped, so the position
      // saved after the previous fill is restored first.
      stream_->Seek(static_cast<int64_t>(channel->streamPosition), 0);
      Fill(channel, region, regionBytes);
      channel->streamPosition = static_cast<uint64_t>(stream_->Tell());
    } else {
      // The ring plays on until the last real bytes have been heard, so segments after them must
      // be overwritten or old sound would return.
      FillSilence(channel->format, region, regionBytes);
    }
    channel->buffer->Unlock(region, regionBytes, second, secondBytes);
    // The 64-bit sum cannot wrap. In a ring of 705600 bytes, a cursor at 617400 plus 88200 returns
    // to 0.
    channel->writeCursor = static_cast<uint32_t>((static_cast<uint64_t>(channel->writeCursor) + channel->segmentSize) %
                                                 channel->bufferSize);
    channel->writtenBytes += channel->segmentSize;
    return 1;
  }
  // The end event closes the channel only when the source has run dry and is not looping;
  // otherwise it changes nothing and still answers 1.
  if (event == 1 && (channel->flags & kStreamEndOfData) && !(channel->flags & kStreamLooping)) {
    channel->buffer->Stop();
    ClearStreamChannel(channel);
  }
  return 1;
}

int32_t StartStreamChannel(int index, SoundSource* source, int speed, int32_t volume, int32_t pan, int loop) {
  if (!source) return -1;
  SoundLockGuard guard;
  if (index == -1) index = FindFreeStreamChannel();
  StreamChannel* channel = GetStreamChannel(index);
  // A channel with a buffer is in use, and the new sound is refused rather than cutting off the
  // old one.
  if (!channel || channel->buffer) return -1;
  channel->refill = StreamRefillCallback;
  channel->source = source;
  if (source->Start(channel, speed, volume, pan, loop)) return channel->playId;
  // The caller keeps its reference.
  channel->source = nullptr;
  CloseStreamChannel(channel);
  return -1;
}

int StreamRefillCallback(StreamChannel* channel, int event) {
  if (!channel || !channel->source) return 0;
  SoundLockGuard guard;
  // The refill may close the channel, which drops the channel's reference to the source.
  SoundSource* source = channel->source;
  source->AddRef();
  int result = source->Refill(channel, event);
  source->Release();
  return result;
}

void ClearStreamChannel(StreamChannel* channel) { CloseStreamChannel(channel); }
