/*
 * Runs the streaming channels kept in the shared sound state. Callers find a channel by play id or
 * index and mark what they want in its flags; ServiceStreams acts on the flags, steps fades,
 * closes channels asked to stop and calls the refill callback for ring segments that have been
 * played. A channel without a buffer counts as free. The sound lock is taken again by functions
 * already holding it, as when StopStream leads to ServiceStreams and CloseStreamChannel, so it
 * must be re-entrant.
 */
#include <algorithm>

#include "platform/clock.h"
#include "sound/sound_state.h"
#include "sound/sound_system.h"
#include "sound/stream.h"

namespace {
StreamChannel* FindById(int32_t id) {
  for (auto& channel : Sound().channels)
    if (channel.playId == id) return &channel;
  return nullptr;
}

// Runs a service pass at once, so the channel is closed by the time this returns; that pass serves
// the other channels too. A channel not yet started is left alone.
void RequestStop(StreamChannel* channel) {
  if (channel && channel->buffer && (channel->flags & kStreamStarted)) {
    channel->flags |= kStreamStopRequest;
    ServiceStreams();
  }
}

// How many segments the play cursor has left behind since the boundary: every one of them is
// refilled in this pass, in order, so a late pass never leaves a lap of stale audio in the ring.
uint32_t SegmentsPassed(uint32_t boundary, uint32_t play, uint32_t segment, uint32_t size) {
  // Guards the division, and keeps segments - 1 below from wrapping when there are no segments.
  if (segment == 0 || size < segment) return 0;
  uint32_t segments = size / segment;
  uint32_t current = std::min(boundary / segment, segments - 1);
  uint32_t playing = std::min(play / segment, segments - 1);
  // Adding segments before subtracting keeps the unsigned value from wrapping: with 4 segments,
  // boundary in 3 and play in 1, (1 + 4 - 3) % 4 = 2 refills.
  return (playing + segments - current) % segments;
}
}  // namespace

void ResetStreamChannels() {
  SoundLockGuard guard;
  for (int i = 0; i < kStreamChannelCount; ++i) {
    StreamChannel& channel = Sound().channels[i];
    // Must come before the reset below, which would drop the source pointer without releasing the
    // channel's reference.
    if (channel.buffer || channel.source) CloseStreamChannel(&channel);
    channel = StreamChannel{};
    channel.index = i;
  }
}

StreamChannel* GetStreamChannel(int index) {
  if (index < 0 || index >= kStreamChannelCount) return nullptr;
  return &Sound().channels[index];
}

int32_t GetStreamChannelId(int index) {
  if (index < 0 || index >= kStreamChannelCount) return -1;
  SoundLockGuard guard;
  return Sound().channels[index].playId;
}

int IsStreamPlaying(int32_t id) {
  // A closed channel has play id -1, so looking that up could find one.
  if (id == -1) return 0;
  SoundLockGuard guard;
  StreamChannel* channel = FindById(id);
  return channel && channel->buffer && (channel->flags & kStreamStarted) ? 1 : 0;
}

int GetStreamState(int32_t id) {
  SoundLockGuard guard;
  StreamChannel* channel = FindById(id);
  if (!channel || !channel->buffer) return 0;
  if (channel->flags & kStreamFading) return 2;
  return channel->flags & kStreamStarted ? 1 : 0;
}

int SetStreamVolume(int32_t id, int32_t volume) {
  SoundLockGuard guard;
  StreamChannel* channel = FindById(id);
  if (!channel) return 0;
  // With sound off a known id still succeeds and the volume is dropped; an unknown id has already
  // failed.
  if (!IsSoundEnabled()) return 1;
  if (!channel->buffer) return 0;
  channel->buffer->SetVolume(std::clamp(volume, kVolumeMin, kVolumeMax));
  return 1;
}

void StopStream(int32_t id) {
  if (id == -1) return;
  SoundLockGuard guard;
  RequestStop(FindById(id));
}

int StopStreamChannel(int index) {
  // The index comes back whether or not anything was stopped, so the result is no sign of success.
  if (index < 0 || index >= kStreamChannelCount) return index;
  SoundLockGuard guard;
  RequestStop(&Sound().channels[index]);
  return index;
}

void StopAllStreams() {
  for (int i = 0; i < kStreamChannelCount; ++i) StopStreamChannel(i);
}

void SoundStopHook() {}

int FindFreeStreamChannel() {
  SoundLockGuard guard;
  for (int i = 0; i < kStreamChannelCount; ++i)
    if (!Sound().channels[i].buffer) return i;
  return -1;
}

void CloseStreamChannel(StreamChannel* channel) {
  if (!channel) return;
  SoundLockGuard guard;
  if (channel->buffer) {
    channel->buffer->Stop();
    channel->buffer.reset();
  }
  if (SoundSource* source = channel->source) {
    // Cleared before the release, so the channel never points at a source whose last reference may
    // have gone.
    channel->source = nullptr;
    source->Release();
  }
  channel->flags = 0;
  channel->playId = -1;
}

void ServiceStreams() {
  SoundLockGuard guard;
  for (StreamChannel& channel : Sound().channels) {
    if (!channel.buffer) continue;
    uint32_t status = 0;
    if (channel.buffer->GetStatus(&status) == kAudioOk && (status & kBufferLost)) channel.buffer->Restore();
    if (channel.flags & kStreamFading) {
      uint32_t now = TimeGetTime();
      // Unsigned subtraction stays right when the millisecond clock wraps to 0.
      uint32_t elapsed = now - channel.lastFadeTime;
      if (elapsed >= 100) {
        // The stop waits for a later step than the one that reached 0, so silence is set at least
        // 100 ms before the buffer is closed.
        if (channel.fadeLevel == 0) {
          channel.flags |= kStreamStopRequest;
        } else {
          // Whole 100 ms steps count: 250 ms at step 300 takes level 1000 to 400. The 64-bit
          // product cannot overflow, and the level is held at 0.
          int64_t level = channel.fadeLevel - static_cast<int64_t>(elapsed / 100) * channel.fadeStep;
          channel.fadeLevel = static_cast<int32_t>(std::max<int64_t>(level, 0));
          channel.buffer->SetVolume(VolumeToDecibels(channel.fadeLevel));
        }
        channel.lastFadeTime = now;
      }
    }
    if (channel.flags & kStreamStopRequest) {
      CloseStreamChannel(&channel);
      continue;
    }
    uint32_t play = 0;
    if (channel.buffer->GetCurrentPosition(&play, nullptr) != kAudioOk) continue;
    uint32_t refills = SegmentsPassed(channel.writeBoundary, play, channel.segmentSize, channel.bufferSize);
    // The callback may close the channel, so the buffer is tested before each turn.
    for (uint32_t i = 0; i < refills && channel.buffer; ++i) {
      // The boundary moves before the callback runs and wraps at the ring's end: segment 4096 in a
      // ring of 16384 takes 12288 to 0.
      channel.writeBoundary = static_cast<uint32_t>(
          (static_cast<uint64_t>(channel.writeBoundary) + channel.segmentSize) % channel.bufferSize);
      channel.playedBytes += channel.segmentSize;
      if (channel.refill) channel.refill(&channel, 0);
    }
    // Having no more data to write is not enough: the channel closes only once the played segments
    // cover its end, so the tail is heard.
    if (channel.buffer && (channel.flags & kStreamEndOfData) && !(channel.flags & kStreamLooping) &&
        channel.playedBytes >= channel.end && channel.refill)
      channel.refill(&channel, 1);
  }
}
