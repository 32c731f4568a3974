// What the click wait asks of the sound layer about a voice channel: is it still playing, and stop
// it. The sound layer installs its own; until it does, no channel plays.
#pragma once
#include <cstdint>

class VoiceChannelStatus {
 public:
  virtual ~VoiceChannelStatus() = default;
  virtual bool IsPlaying(int32_t channel) = 0;
  virtual void Stop(int32_t channel) = 0;
};

// Never null; null restores the answer "not playing".
VoiceChannelStatus& CurrentVoiceChannels();
void SetVoiceChannels(VoiceChannelStatus* channels);
