/*
 * Holds the voice-channel object in use; a null passed to SetVoiceChannels brings back the
 * built-in silent one, so CurrentVoiceChannels needs no null check.
 */
#include "scene/voice_channel.h"

namespace {

class NoVoiceChannels final : public VoiceChannelStatus {
 public:
  bool IsPlaying(int32_t) override { return false; }
  void Stop(int32_t) override {}
};

NoVoiceChannels noChannels;
VoiceChannelStatus* current = &noChannels;

}  // namespace

VoiceChannelStatus& CurrentVoiceChannels() { return *current; }
void SetVoiceChannels(VoiceChannelStatus* channels) { current = channels ? channels : &noChannels; }
