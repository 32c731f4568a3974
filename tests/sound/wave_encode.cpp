/*
 * Assembles little-endian RIFF bytes in strings. EncodeWave and EncodeWave8 wrap a WaveFormatBody
 * record and the sample bytes with WaveChunk, join the two chunks and hand them to RiffImage,
 * which puts the file header in front.
 */
#include "wave_encode.h"

namespace {
void PutU16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void PutU32(std::string& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}
}  // namespace

std::string WaveChunk(std::string_view id, std::string_view body) {
  std::string out(id.substr(0, 4));
  PutU32(out, static_cast<uint32_t>(body.size()));
  out.append(body);
  // The size field above is written before the pad and leaves it out: a 5-byte body says 5 but
  // takes 8 + 5 + 1 = 14 bytes.
  if (body.size() & 1) out.push_back('\0');
  return out;
}

std::string WaveFormatBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, size_t bytes) {
  // 16-bit stereo gives 2 * 2 = 4 bytes a frame; 4-bit samples give 0, as bits / 8 rounds down.
  const uint16_t align = static_cast<uint16_t>(channels * (bits / 8));
  std::string out;
  PutU16(out, tag);
  PutU16(out, channels);
  PutU32(out, rate);
  PutU32(out, rate * align);
  PutU16(out, align);
  PutU16(out, bits);
  PutU16(out, 0);  // no extra bytes
  // The fields above come to 18 bytes, so the default of 16 drops the extra-size field and 40 adds
  // 22 zeros.
  out.resize(bytes, '\0');
  return out;
}

std::string RiffImage(std::string_view chunks, std::optional<uint32_t> riffSize) {
  std::string out = "RIFF";
  PutU32(out, riffSize.value_or(static_cast<uint32_t>(chunks.size() + 4)));
  out.append("WAVE");
  out.append(chunks);
  return out;
}

std::string EncodeWave(const std::vector<int16_t>& pcm, int channels, int rate) {
  std::string data;
  for (int16_t v : pcm) PutU16(data, static_cast<uint16_t>(v));
  return RiffImage(
      WaveChunk("fmt ", WaveFormatBody(1, static_cast<uint16_t>(channels), static_cast<uint32_t>(rate), 16)) +
      WaveChunk("data", data));
}

std::string EncodeWave8(const std::vector<uint8_t>& pcm, int channels, int rate) {
  std::string data(pcm.begin(), pcm.end());
  return RiffImage(
      WaveChunk("fmt ", WaveFormatBody(1, static_cast<uint16_t>(channels), static_cast<uint32_t>(rate), 8)) +
      WaveChunk("data", data));
}
