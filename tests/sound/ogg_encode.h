// Ogg Vorbis fixtures made with libvorbisenc, and a bare libvorbisfile decode to compare against.
#pragma once
#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <string>
#include <vector>

// Interleaved 16-bit PCM: a sum of two tones, different per channel, frames long.
std::vector<int16_t> TonePcm(int channels, int rate, int frames, int seed = 0);
// An Ogg Vorbis stream of the PCM (one logical stream with the given serial number); empty when
// the encoder refuses the format.
std::string EncodeOgg(const std::vector<int16_t>& pcm, int channels, int rate, int serial = 1);
// The whole stream decoded by libvorbisfile alone, as 16-bit little-endian interleaved samples.
std::vector<int16_t> DecodeOgg(const std::string& bytes);
// libvorbisfile over bytes in memory, without the engine (the bare decoder).
struct OggMemory {
  const std::string* bytes;
  size_t at = 0;
  bool Open(OggVorbis_File* file);
};
