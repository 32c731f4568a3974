// What the click wait asks of the sound layer about a voice channel: is it still playing, and stop
// it. A text pane without one waits as if no voice played.
#pragma once
#include <cstdint>

class VoiceChannelStatus {
 public:
  virtual ~VoiceChannelStatus() = default;
  virtual bool IsPlaying(int32_t channel) = 0;
  virtual void Stop(int32_t channel) = 0;
};
