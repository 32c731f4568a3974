#include "ogg_fixture.h"

#include <gtest/gtest.h>

#include "platform/message_box.h"

OfflineSound::OfflineSound(int rate, int streamSize) {
  SetAudioBackend(AudioBackend::Offline);
  SetMessageBoxHook([this](std::string_view text, std::string_view caption, unsigned) {
    boxes_.push_back(std::string(caption) + ": " + std::string(text));
    return IDOK;
  });
  SoundConfig config;
  config.enable = 1;
  config.sampleRate = rate;
  config.streamSizeSetting = streamSize;
  EXPECT_EQ(SoundInit(nullptr, config), 0);
  EXPECT_EQ(IsSoundEnabled(), 1);
}

OfflineSound::~OfflineSound() {
  StopAllStreams();
  SoundTerm();
  SetMessageBoxHook(nullptr);
  SetAudioBackend(AudioBackend::Sdl);
}

std::vector<int16_t> OfflineSound::Run(uint32_t frames, uint32_t block) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * Device().OutputFormat().channels);
  uint32_t done = 0;
  while (done < frames) {
    uint32_t n = std::min(block, frames - done);
    // The last block may be short: 1000 frames in blocks of 441 are rendered as 441, 441 and 118.
    Device().Render(out.data() + static_cast<size_t>(done) * Device().OutputFormat().channels, n);
    done += n;
    SoundLockGuard guard;
    ServiceStreams();
  }
  return out;
}
