// WAVE effects beside the streaming channels: 128 effect slots, each a copy of a WAVE (RIFF) image
// and a static buffer made from it, and 32 one-shot voices, each a duplicate of a slot's buffer.
// The sound thread frees the voices that have finished.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/audio_device.h"

constexpr int kEffectSlotCount = 128;
constexpr int kVoiceCount = 32;
constexpr uint32_t kPlayLooping = 0x1;  // play flag of PlayVoice

// Finds the requested parts of a WAVE image (a null out is not requested; the outs are cleared
// first): the "fmt " chunk as a format, and the "data" chunk's bytes and size. The first of each
// chunk counts; the walk ends at the RIFF size or the image's end, whichever comes first. A format
// chunk shorter than the record leaves the rest zero; one of 14 bytes, which has no bits per
// sample, takes them from the block alignment; one shorter than 14 bytes, or of another tag than
// PCM, fails. With the format requested the data size is cut to whole frames. 1 when everything
// requested was found, else 0 after the debug line "Could not parse wave resource!", with what was
// wrong in why when given.
int ParseWave(const uint8_t* image, size_t size, WaveFormat* format, const uint8_t** data, uint32_t* dataSize,
              const char** why = nullptr);

// Copies size bytes into the buffer from its start: 1, or 0 after the debug line "Could not fill
// sound buffer!" when an argument is null or 0 or the lock fails.
int FillSoundBuffer(AudioBuffer* buffer, uint32_t size, const uint8_t* data);

// A static buffer holding the image's data in its format, or null when the image does not parse,
// the device refuses the buffer or it cannot be filled (why tells which, when given).
std::shared_ptr<AudioBuffer> CreateStaticBuffer(const uint8_t* image, size_t size, const char** why = nullptr);

// Every slot and voice empty; sound lock taken.
void ResetSoundSlots();

// Puts a copy of the file into the slot (0-127; another index does nothing), freeing what it held,
// and makes its static buffer; an image that gives no buffer stays in the slot without one. Sound
// must be on. Takes the sound lock: the sound thread restores the slots' buffers. With a name, an
// image that gives no buffer leaves the debug line "Could not load wave 'NAME': why".
void LoadSoundEffect(int slot, const uint8_t* bytes, size_t size, std::string_view name = {});

// Plays the slot's buffer on a duplicate in the voice (0-31, stopped first), or in the lowest free
// voice for -1: the play id, or -1 when sound is off, no voice is free, an index is out of range,
// the slot has no buffer or the duplicate fails.
int32_t PlayVoice(int voice, int slot, uint32_t flags);
// PlayVoice inside the sound lock.
int32_t PlaySoundEffect(int voice, int slot, uint32_t flags);
// Stops and frees the voice (-1 or another index out of range does nothing).
void StopVoice(int voice);

// One pass of the sound thread, sound lock held: refills the slots' buffers that were lost, then
// frees every voice that no longer plays.
void RestoreSoundBuffers();

// What a slot and a voice hold now (tests).
std::shared_ptr<AudioBuffer> GetSoundSlotBuffer(int slot);
std::shared_ptr<AudioBuffer> GetVoiceBuffer(int voice);
int32_t GetVoiceId(int voice);
