/*
 * Checks and builds PCM formats, turns decibel volumes into gains and carries out the calls on one
 * sound buffer. Those calls and the mixer meet in the buffer's fields, so the calls change cursor,
 * rate, gains and flags under the core's mutex, and the next mixed block picks them up. Sample
 * data goes in by Lock, then writes to the staging memory, then Unlock; a second Lock before that
 * Unlock is refused. Duplicates share samples and the lost flag, while cursor, rate and volume
 * belong to each buffer.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio_device.h"
#include "platform/audio_mixer.h"

bool IsPlayableFormat(const WaveFormat& f) {
  if (f.formatTag != kWaveFormatPcm) return false;
  if (f.channels < 1 || f.channels > 2) return false;
  if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return false;
  // The upper limit also bounds the mixer, whose tap array is sized from kMaxBufferRate.
  if (f.samplesPerSec < kMinBufferRate || f.samplesPerSec > kMaxBufferRate) return false;
  // The bytes per second are informative only (a scaled rate may round them apart).
  return f.blockAlign == f.channels * (f.bitsPerSample / 8);
}

WaveFormat MakePcmFormat(uint16_t channels, uint32_t rate, uint16_t bits) {
  WaveFormat f{};
  f.formatTag = kWaveFormatPcm;
  f.channels = channels;
  f.samplesPerSec = rate;
  f.bitsPerSample = bits;
  f.blockAlign = static_cast<uint16_t>(channels * (bits / 8));
  f.avgBytesPerSec = rate * f.blockAlign;
  f.cbSize = 0;
  return f;
}

float VolumeToGain(int32_t volume) {
  if (volume <= kVolumeMin) return 0.0f;
  if (volume >= 0) return 1.0f;
  // -2000 gives 10^-1 = 0.1, and -600 gives about 0.5.
  return static_cast<float>(std::pow(10.0, volume / 2000.0));
}

// The division needs a non-zero blockAlign, which CreateBuffer ensures by checking the format
// first. lost_ is still null here; the creating device method must set it before the mixer can see
// the buffer.
AudioBuffer::AudioBuffer(std::shared_ptr<MixerCore> core, const WaveFormat& format, uint32_t size,
                         std::shared_ptr<std::vector<uint8_t>> samples)
    : core_(std::move(core)),
      format_(format),
      size_(size),
      frames_(size / format.blockAlign),
      samples_(std::move(samples)),
      rate_(format.samplesPerSec) {}

AudioBuffer::~AudioBuffer() {
  // The mixer walks raw pointers, so the entry has to go under the mutex before the memory does.
  // core_ keeps the mutex alive even when the device was destroyed first.
  std::lock_guard lock(core_->mutex);
  auto& list = core_->buffers;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

AudioResult AudioBuffer::Lock(uint32_t offset, uint32_t bytes, void** first, uint32_t* firstBytes, void** second,
                              uint32_t* secondBytes) {
  if (!first || !firstBytes) return kAudioInvalidParam;
  *first = nullptr;
  *firstBytes = 0;
  if (second) *second = nullptr;
  if (secondBytes) *secondBytes = 0;
  if (offset >= size_ || bytes == 0 || bytes > size_) return kAudioInvalidParam;
  // With size 1000, offset 900 and 300 bytes, head is 100 and tail is 200, which continues at the
  // ring's start.
  uint32_t head = std::min(bytes, size_ - offset);
  uint32_t tail = bytes - head;
  // A caller may leave out the second region's pointers as long as the range does not wrap.
  if (tail && (!second || !secondBytes)) return kAudioInvalidParam;
  // Resizing staging_ could move memory a caller still holds, so it must not happen while a lock
  // is open.
  if (locked_) return kAudioAlreadyLocked;
  {
    std::lock_guard lock(core_->mutex);
    if (core_->failLocks) return kAudioInvalidParam;
    if (*lost_) return kAudioBufferLost;
    staging_.resize(bytes);
    std::memcpy(staging_.data(), samples_->data() + offset, head);
    if (tail) std::memcpy(staging_.data() + head, samples_->data(), tail);
  }
  // Set after every step that can fail, so a refused Lock needs no Unlock.
  locked_ = true;
  lockOffset_ = offset;
  *first = staging_.data();
  *firstBytes = head;
  if (tail) {
    *second = staging_.data() + head;
    *secondBytes = tail;
  }
  return kAudioOk;
}

AudioResult AudioBuffer::Unlock(void* first, uint32_t firstBytes, void* second, uint32_t secondBytes) {
  if (!locked_ || first != staging_.data()) return kAudioInvalidParam;
  // Cleared before the lost check: an Unlock that reports a lost buffer still closes the lock, and
  // the staged bytes are dropped.
  locked_ = false;
  // staging_ still has the locked length, so the split made by Lock can be worked out again.
  uint32_t head = std::min<uint32_t>(size_ - lockOffset_, static_cast<uint32_t>(staging_.size()));
  uint32_t tail = static_cast<uint32_t>(staging_.size()) - head;
  firstBytes = std::min(firstBytes, head);
  // second merely tells whether the wrapped part is wanted; its bytes are read from staging_.
  secondBytes = second ? std::min(secondBytes, tail) : 0;
  std::lock_guard lock(core_->mutex);
  if (*lost_) return kAudioBufferLost;
  std::memcpy(samples_->data() + lockOffset_, staging_.data(), firstBytes);
  if (secondBytes) std::memcpy(samples_->data(), staging_.data() + head, secondBytes);
  return kAudioOk;
}

// The cursor is left alone, so playing resumes where Stop left it. A one-shot that ran out starts
// again at 0, because the mixer rewinds it.
AudioResult AudioBuffer::Play(bool looping) {
  std::lock_guard lock(core_->mutex);
  if (*lost_) return kAudioBufferLost;
  playing_ = true;
  looping_ = looping;
  return kAudioOk;
}

AudioResult AudioBuffer::Stop() {
  std::lock_guard lock(core_->mutex);
  playing_ = false;
  return kAudioOk;
}

AudioResult AudioBuffer::GetCurrentPosition(uint32_t* play, uint32_t* write) const {
  std::lock_guard lock(core_->mutex);
  uint32_t at = frame_ * format_.blockAlign;
  if (play) *play = at;
  if (write) *write = at;
  return kAudioOk;
}

AudioResult AudioBuffer::SetCurrentPosition(uint32_t play) {
  if (play >= size_) return kAudioInvalidParam;
  std::lock_guard lock(core_->mutex);
  // Rounds down to a whole frame: with 4-byte frames, position 7 becomes frame 1 and reads back as
  // 4.
  frame_ = play / format_.blockAlign;
  fraction_ = 0;
  return kAudioOk;
}

AudioResult AudioBuffer::SetFrequency(uint32_t rate) {
  if (rate < kMinBufferRate || rate > kMaxBufferRate) return kAudioInvalidParam;
  std::lock_guard lock(core_->mutex);
  rate_ = rate;
  return kAudioOk;
}

uint32_t AudioBuffer::Frequency() const {
  std::lock_guard lock(core_->mutex);
  return rate_;
}

AudioResult AudioBuffer::SetVolume(int32_t volume) {
  if (volume < kVolumeMin || volume > kVolumeMax) return kAudioInvalidParam;
  std::lock_guard lock(core_->mutex);
  volume_ = volume;
  float gain = VolumeToGain(volume_);
  // Pan lowers the opposite side only: pan 2000 scales the left gain by 0.1 and leaves the right
  // as it is.
  gainLeft_ = gain * (pan_ > 0 ? VolumeToGain(-pan_) : 1.0f);
  gainRight_ = gain * (pan_ < 0 ? VolumeToGain(pan_) : 1.0f);
  return kAudioOk;
}

AudioResult AudioBuffer::SetPan(int32_t pan) {
  if (pan < kPanLeft || pan > kPanRight) return kAudioInvalidParam;
  {
    std::lock_guard lock(core_->mutex);
    pan_ = pan;
  }
  // Recomputes both gains from the new pan. SetVolume and Volume take the mutex themselves, so the
  // block above has to release it first.
  return SetVolume(Volume());
}

int32_t AudioBuffer::Volume() const {
  std::lock_guard lock(core_->mutex);
  return volume_;
}

int32_t AudioBuffer::Pan() const {
  std::lock_guard lock(core_->mutex);
  return pan_;
}

AudioResult AudioBuffer::GetStatus(uint32_t* status) const {
  if (!status) return kAudioInvalidParam;
  std::lock_guard lock(core_->mutex);
  *status = (playing_ ? kBufferPlaying : 0) | (playing_ && looping_ ? kBufferLooping : 0) | (*lost_ ? kBufferLost : 0);
  return kAudioOk;
}

AudioResult AudioBuffer::Restore() {
  std::lock_guard lock(core_->mutex);
  if (*lost_) {
    // Silence is the midpoint 0x80 for unsigned 8-bit samples and 0 for signed 16-bit ones.
    // Duplicates share this memory and the flag, so one call restores them all.
    std::fill(samples_->begin(), samples_->end(), format_.bitsPerSample == 8 ? 0x80 : 0);
    *lost_ = false;
  }
  return kAudioOk;
}

void AudioBuffer::MarkLost() {
  std::lock_guard lock(core_->mutex);
  *lost_ = true;
  // Stays off after Restore, so this buffer needs a new Play.
  playing_ = false;
}
