// WAVE (RIFF) images of PCM, and the pieces to build unusual ones from, for the tests and the
// demo's sounds.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A chunk: its id, its size, its bytes and a pad byte when the size is odd.
std::string WaveChunk(std::string_view id, std::string_view body);
// The body of a "fmt " chunk, the record cut (or zero-padded) to bytes.
std::string WaveFormatBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, size_t bytes = 16);
// "RIFF", the size (the chunks' length plus 4 unless given), "WAVE" and the chunks.
std::string RiffImage(std::string_view chunks, std::optional<uint32_t> riffSize = std::nullopt);
// A whole file of interleaved 16-bit samples.
std::string EncodeWave(const std::vector<int16_t>& pcm, int channels, int rate);
// A whole file of unsigned 8-bit samples.
std::string EncodeWave8(const std::vector<uint8_t>& pcm, int channels, int rate);
