/*
 * Keeps short sounds in memory and plays them on a fixed set of voices. LoadSoundEffect copies a
 * WAVE image into a slot and builds a device buffer from it; PlayVoice gives a voice its own
 * duplicate of that buffer, so one sound can overlap itself. RestoreSoundBuffers, run on each pass
 * of the sound thread, refills lost slot buffers from the kept images and frees voices that have
 * finished. Slots and voices are touched only under the sound lock.
 */
#include "sound/wave_effects.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/debug.h"
#include "platform/debug_output.h"
#include "sound/sound_state.h"
#include "sound/sound_system.h"

namespace {
constexpr size_t kChunkHeader = 8;
constexpr size_t kShortestFormat = 14;  // the record without its bits per sample

// Builds the little-endian value byte by byte, so neither the alignment of p nor the machine's
// byte order matters: 24 08 00 00 in hex reads as 0x824, or 2084.
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// Clears the outputs again because the walk may already have stored a data pointer before it met
// the fault.
int ParseFailed(WaveFormat* format, const uint8_t** data, uint32_t* dataSize, const char** why, const char* reason) {
  if (format) *format = WaveFormat{};
  if (data) *data = nullptr;
  if (dataSize) *dataSize = 0;
  if (why) *why = reason;
  OutputDebugString("Could not parse wave resource!\n");
  return 0;
}

bool SlotInRange(int slot) { return slot >= 0 && slot < kEffectSlotCount; }
bool VoiceInRange(int voice) { return voice >= 0 && voice < kVoiceCount; }
}  // namespace

// Walks the chunks and stops once it has what the caller asked for; a null output means that part
// is not wanted. On success data points into the image, which must outlive its use.
int ParseWave(const uint8_t* image, size_t size, WaveFormat* format, const uint8_t** data, uint32_t* dataSize,
              const char** why) {
  if (format) *format = WaveFormat{};
  if (data) *data = nullptr;
  if (dataSize) *dataSize = 0;
  if (!image || size < 12 || std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVE", 4) != 0)
    return ParseFailed(format, data, dataSize, why, "not a RIFF WAVE image");
  const bool wantFormat = format != nullptr;
  const bool wantData = data != nullptr || dataSize != nullptr;
  bool haveFormat = false, haveData = false;
  WaveFormat found{};
  uint32_t foundSize = 0;
  // The RIFF size may claim more than the image holds: both bound the walk.
  const uint64_t end = std::min<uint64_t>(kChunkHeader + uint64_t{ReadU32(image + 4)}, size);
  // Chunks start after the 12 bytes of "RIFF", size and "WAVE". The position is 64-bit, so adding
  // a 32-bit chunk size cannot wrap past the bounds checks.
  uint64_t at = 12;
  while (at < end) {
    if (at + kChunkHeader > end) return ParseFailed(format, data, dataSize, why, "a chunk header is cut off");
    const uint8_t* chunk = image + at;
    const uint32_t chunkSize = ReadU32(chunk + 4);
    if (at + kChunkHeader + chunkSize > end)
      return ParseFailed(format, data, dataSize, why, "a chunk runs past the end of the data");
    const uint8_t* body = chunk + kChunkHeader;
    // The first chunk of each kind counts; later ones are stepped over like unknown chunks.
    if (std::memcmp(chunk, "fmt ", 4) == 0 && wantFormat && !haveFormat) {
      if (chunkSize < kShortestFormat)
        return ParseFailed(format, data, dataSize, why, "the \"fmt \" chunk is shorter than 14 bytes");
      std::memcpy(&found, body, std::min<size_t>(chunkSize, sizeof found));
      // A 14-byte record ends before the bits per sample, so they are derived: a block of 4 bytes
      // over 2 channels gives 4 / 2 * 8 = 16.
      if (chunkSize < kShortestFormat + 2 && found.channels != 0)
        found.bitsPerSample = static_cast<uint16_t>(found.blockAlign / found.channels * 8);
      if (found.formatTag != kWaveFormatPcm) return ParseFailed(format, data, dataSize, why, "the samples are not PCM");
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0 && wantData && !haveData) {
      if (data) *data = body;
      foundSize = chunkSize;
      haveData = true;
    }
    if (haveFormat == wantFormat && haveData == wantData) {
      if (wantFormat) *format = found;
      // Drops a partial last frame: 1003 bytes with a block of 4 become 1000. It waits until here
      // because the data chunk may come before the format.
      if (wantFormat && found.blockAlign != 0) foundSize -= foundSize % found.blockAlign;
      if (dataSize) *dataSize = foundSize;
      return 1;
    }
    // Chunks are padded to an even length that the size field leaves out: a size of 5 advances 8 +
    // 5 + 1 = 14 bytes.
    at += kChunkHeader + uint64_t{chunkSize} + (chunkSize & 1);
  }
  return ParseFailed(format, data, dataSize, why, haveFormat == wantFormat ? "no \"data\" chunk" : "no \"fmt \" chunk");
}

// The data must hold at least size bytes, as the two locked pieces together are filled from it.
int FillSoundBuffer(AudioBuffer* buffer, uint32_t size, const uint8_t* data) {
  void* first = nullptr;
  void* second = nullptr;
  uint32_t firstBytes = 0, secondBytes = 0;
  if (!buffer || size == 0 || !data || buffer->Lock(0, size, &first, &firstBytes, &second, &secondBytes) != kAudioOk) {
    OutputDebugString("Could not fill sound buffer!\n");
    return 0;
  }
  std::memcpy(first, data, firstBytes);
  // A lock can come back in two pieces when the range wraps; the second continues where the first
  // stopped.
  if (second) std::memcpy(second, data + firstBytes, secondBytes);
  buffer->Unlock(first, firstBytes, second, secondBytes);
  return 1;
}

std::shared_ptr<AudioBuffer> CreateStaticBuffer(const uint8_t* image, size_t size, const char** why) {
  WaveFormat format;
  const uint8_t* data = nullptr;
  uint32_t dataSize = 0;
  if (!ParseWave(image, size, &format, &data, &dataSize, why)) return nullptr;
  AudioDevice* device = SoundDevice();
  std::shared_ptr<AudioBuffer> buffer;
  if (!device || device->CreateBuffer(format, dataSize, &buffer) != kAudioOk) {
    if (why) *why = "the sound device takes no buffer of its format and size";
    return nullptr;
  }
  // An empty data chunk gets no further than this, since FillSoundBuffer refuses a size of 0.
  if (!FillSoundBuffer(buffer.get(), dataSize, data)) {
    if (why) *why = "its samples do not go into the buffer";
    return nullptr;
  }
  return buffer;
}

void ResetSoundSlots() {
  SoundLockGuard guard;
  SoundState& s = Sound();
  for (EffectSlot& slot : s.slots) slot = EffectSlot{};
  for (EffectVoice& voice : s.voices) voice = EffectVoice{};
}

void LoadSoundEffect(int index, const uint8_t* bytes, size_t size, std::string_view name) {
  if (!SlotInRange(index)) return;
  SoundLockGuard guard;
  EffectSlot& slot = Sound().slots[index];
  // The old sound goes before the new one is tried, so a failed load leaves the slot silent.
  slot.buffer.reset();
  // Null bytes count as an empty image, whatever the size. The copy is kept because
  // RestoreSoundBuffers needs the samples again.
  slot.image.assign(bytes, bytes + (bytes ? size : 0));
  const char* why = "";
  slot.buffer = CreateStaticBuffer(slot.image.data(), slot.image.size(), &why);
  // Silent, as a sound that does not load is; the line says which and why.
  if (!slot.buffer && !name.empty()) DebugPrintf("Could not load wave '%s': %s\n", std::string(name).c_str(), why);
}

// An index of -1 picks the lowest voice without a buffer and fails when all are taken; a given
// index cuts off what that voice was playing.
int32_t PlayVoice(int index, int slotIndex, uint32_t flags) {
  if (!IsSoundEnabled()) return -1;
  SoundLockGuard guard;
  SoundState& s = Sound();
  if (!SlotInRange(slotIndex)) return -1;
  if (index == -1) {
    for (int i = 0; i < kVoiceCount && index == -1; ++i)
      if (!s.voices[i].buffer) index = i;
    if (index == -1) return -1;
  } else if (!VoiceInRange(index)) {
    return -1;
  } else {
    StopVoice(index);
  }
  const std::shared_ptr<AudioBuffer>& source = s.slots[slotIndex].buffer;
  EffectVoice& voice = s.voices[index];
  // A named voice has already been stopped by now, so an empty slot or a failed duplicate leaves
  // it silent.
  if (!source || !s.device || s.device->DuplicateBuffer(*source, &voice.buffer) != kAudioOk) return -1;
  voice.buffer->SetCurrentPosition(0);
  voice.buffer->Play((flags & kPlayLooping) != 0);
  voice.id = NextSoundId();
  return voice.id;
}

// Holding the lock around the call keeps SoundTerm from switching sound off between PlayVoice's
// enabled test and the play.
int32_t PlaySoundEffect(int voice, int slot, uint32_t flags) {
  SoundLockGuard guard;
  return PlayVoice(voice, slot, flags);
}

void StopVoice(int index) {
  if (!VoiceInRange(index)) return;
  SoundLockGuard guard;
  EffectVoice& voice = Sound().voices[index];
  if (voice.buffer) {
    voice.buffer->Stop();
    voice.buffer.reset();
  }
  voice.id = -1;
}

void RestoreSoundBuffers() {
  SoundLockGuard guard;
  SoundState& s = Sound();
  for (EffectSlot& slot : s.slots) {
    uint32_t status = 0;
    // Skips empty slots and buffers that are intact or cannot report their status.
    if (!slot.buffer || slot.buffer->GetStatus(&status) != kAudioOk || !(status & kBufferLost)) continue;
    slot.buffer->Restore();
    // Parsed as at load, so the data comes out the size the buffer was made with.
    WaveFormat format;
    const uint8_t* data = nullptr;
    uint32_t dataSize = 0;
    if (ParseWave(slot.image.data(), slot.image.size(), &format, &data, &dataSize))
      FillSoundBuffer(slot.buffer.get(), dataSize, data);
  }
  for (EffectVoice& voice : s.voices) {
    if (!voice.buffer) continue;
    uint32_t status = 0;
    // A lost voice is dropped, not refilled. One that has played out stays taken until this pass
    // frees it, so PlayVoice with -1 cannot reuse it sooner.
    if (voice.buffer->GetStatus(&status) != kAudioOk || (status & kBufferLost) || !(status & kBufferPlaying)) {
      voice.buffer.reset();
      voice.id = -1;
    }
  }
}

// The shared pointer keeps the buffer alive for the caller even if the slot is reloaded after the
// lock is released.
std::shared_ptr<AudioBuffer> GetSoundSlotBuffer(int slot) {
  if (!SlotInRange(slot)) return nullptr;
  SoundLockGuard guard;
  return Sound().slots[slot].buffer;
}

std::shared_ptr<AudioBuffer> GetVoiceBuffer(int voice) {
  if (!VoiceInRange(voice)) return nullptr;
  SoundLockGuard guard;
  return Sound().voices[voice].buffer;
}

int32_t GetVoiceId(int voice) {
  if (!VoiceInRange(voice)) return -1;
  SoundLockGuard guard;
  return Sound().voices[voice].id;
}
