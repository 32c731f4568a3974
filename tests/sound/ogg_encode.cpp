/*
 * Makes test tones, encodes them to Ogg Vorbis in memory and decodes such data back to 16-bit
 * samples. The encoder feeds interleaved samples to libvorbis in blocks and collects finished Ogg
 * pages in a string. The decoder reads that string through callbacks that treat an OggMemory as a
 * file with a position.
 */
#include "ogg_encode.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

std::vector<int16_t> TonePcm(int channels, int rate, int frames, int seed) {
  std::vector<int16_t> pcm(static_cast<size_t>(frames) * channels);
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) {
      double t = static_cast<double>(i) / rate;
      // Each channel and seed gets its own pitch: with seed 1 the first channel has 257 Hz and the
      // second 477 Hz, so swapped channels or sounds can be told apart.
      double f = 220.0 * (1 + c) + 37.0 * seed;
      // The two amplitudes add up to at most 0.65, so the conversion to 16 bits cannot overflow.
      double v = 0.45 * std::sin(2 * M_PI * f * t) + 0.2 * std::sin(2 * M_PI * 3.1 * f * t);
      pcm[static_cast<size_t>(i) * channels + c] = static_cast<int16_t>(std::lrint(v * 32767));
    }
  return pcm;
}

std::string EncodeOgg(const std::vector<int16_t>& pcm, int channels, int rate, int serial) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  // On failure only the info structure has been set up, so it alone is cleared and the result is
  // empty.
  if (vorbis_encode_init_vbr(&vi, channels, rate, 0.1f) != 0) {
    vorbis_info_clear(&vi);
    return {};
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, serial);
  std::string out;
  ogg_page og;
  // With true, even a partly filled page is written out; with false, packets wait until libogg has
  // enough for a page.
  auto flush = [&](bool all) {
    while (all ? ogg_stream_flush(&os, &og) : ogg_stream_pageout(&os, &og)) {
      out.append(reinterpret_cast<char*>(og.header), og.header_len);
      out.append(reinterpret_cast<char*>(og.body), og.body_len);
    }
  };
  ogg_packet header, comments, code;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &code);
  // Vorbis requires the audio to begin on a fresh page, so the page holding the headers is closed
  // here.
  flush(true);
  size_t frames = pcm.size() / channels;
  size_t at = 0;
  ogg_packet op;
  while (true) {
    // Takes up to 4096 frames a round. 10000 frames give 4096, 4096, 1808 and then 0.
    size_t n = std::min<size_t>(4096, frames - at);
    if (n == 0) {
      // Zero frames tell the encoder that the input has ended. The drain loop below must still run
      // once more to fetch the last blocks, so the exit comes after it.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      // libvorbis wants one float array per channel, so the interleaved samples are spread out and
      // scaled to the range -1 to 1.
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) buffer[c][i] = pcm[(at + i) * channels + c] / 32768.0f;
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      at += n;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      // No packet is taken here; the block goes through bitrate management, which hands out the
      // packets below.
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        flush(false);
      }
    }
    if (n == 0) break;
  }
  flush(true);
  // Teardown goes against the order of setup: the block before the state it was made from, and the
  // info last, as the state refers to it.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

namespace {
// Follows fread: it copies no more than is left, moves the position and returns whole items, so 0
// marks the end.
size_t MemRead(void* p, size_t size, size_t count, void* d) {
  auto* m = static_cast<OggMemory*>(d);
  size_t n = std::min(size * count, m->bytes->size() - m->at);
  std::memcpy(p, m->bytes->data() + m->at, n);
  m->at += n;
  return n / size;
}
int MemSeek(void* d, ogg_int64_t offset, int whence) {
  auto* m = static_cast<OggMemory*>(d);
  int64_t size = static_cast<int64_t>(m->bytes->size());
  int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(m->at) : size;
  int64_t target = base + offset;
  // The position one past the last byte is allowed, which a seek to the end needs; anything
  // outside leaves the position as it was.
  if (target < 0 || target > size) return -1;
  m->at = static_cast<size_t>(target);
  return 0;
}
long MemTell(void* d) { return static_cast<long>(static_cast<OggMemory*>(d)->at); }
}  // namespace

bool OggMemory::Open(OggVorbis_File* file) {
  at = 0;
  // The file keeps this object as its data source, so the object must stay in place until
  // ov_clear. There is no close callback because the bytes belong to the caller.
  return ov_open_callbacks(this, file, nullptr, 0, ov_callbacks{MemRead, MemSeek, nullptr, MemTell}) == 0;
}

std::vector<int16_t> DecodeOgg(const std::string& bytes) {
  OggMemory memory{&bytes};
  OggVorbis_File vf;
  std::vector<int16_t> out;
  if (!memory.Open(&vf)) return out;
  char block[8192];
  int link = 0;
  for (;;) {
    // Asks for little-endian, signed 16-bit samples. The answer is a number of bytes, hence the
    // division by 2 below, and 0 means the end.
    long got = ov_read(&vf, block, sizeof block, 0, 2, 1, &link);
    if (got == 0) break;
    if (got < 0) continue;
    size_t old = out.size();
    out.resize(old + static_cast<size_t>(got) / 2);
    std::memcpy(out.data() + old, block, static_cast<size_t>(got));
  }
  ov_clear(&vf);
  return out;
}
