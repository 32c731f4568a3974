// libFuzzer target: open an Ogg Vorbis stream from memory and decode it segment by segment, once
// straight through and, for odd-sized inputs, looping.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "sound/byte_stream.h"
#include "sound/ogg_source.h"
#include "sound/sound_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Segments of an eighth of a second, with sound left off.
  static const bool configured = [] {
    SoundConfig config;
    config.streamSizeSetting = 1;
    return SoundInit(nullptr, config) == 0;
  }();
  (void)configured;
  OggSource* source = CreateOggSource(CreateMemoryStream(std::vector<uint8_t>(data, data + size)));
  if (source->Open("fuzz")) {
    StreamChannel channel;
    if (source->CalcBufferSize(&channel)) {
      channel.format = *source->GetFormat();
      if (size & 1) channel.flags |= kStreamLooping;
      std::vector<uint8_t> segment(std::min<uint32_t>(channel.segmentSize, 16384));
      for (int i = 0; i < 64; ++i) {
        if ((channel.flags & kStreamEndOfData) && !(channel.flags & kStreamLooping)) break;
        uint32_t got = source->Fill(&channel, segment.data(), static_cast<uint32_t>(segment.size()));
        if (got > segment.size()) __builtin_trap();
        channel.writtenBytes += segment.size();
      }
    }
  }
  source->Release();
  return 0;
}

// libvorbisfile 1.3.7 keeps a few bytes of some refused headers for good; that is not ours to find.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisfile.so\n"; }
