/*
 * Mixes the game's streams in step with the clock TimeGetTime reads and keeps a trace for the
 * conditions to be checked against. UseOfflineSound picks the backend and empties the trace;
 * AdvanceOfflineSound then turns the time since its previous call into frames, renders them and
 * notes which streams are playing. SoundCondition answers audible and starts from that trace, and
 * the other conditions from the channels as they are at that moment.
 */
#include "voice_sound.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>

#include "platform/audio_device.h"
#include "platform/clock.h"
#include "running_game.h"
#include "sound/sound_system.h"

namespace {
struct SoundTrace {
  bool started = false;
  uint32_t lastMs = 0;
  uint64_t remainder = 0;  // ms x rate not yet mixed, below 1000
  // Stream ids seen per channel; as a set, a stream still playing at later pumps counts once.
  std::set<int32_t> ids[kStreamChannelCount];
  bool audible = false;
} trace;

int ChannelOf(const std::string& word) {
  static const char* names[] = {"music", "se1", "se2", "voice"};
  for (int i = 0; i < kStreamChannelCount; ++i)
    if (word == names[i]) return i;
  return -1;
}

// What a channel was asked to play: the now-playing record for music and voice, the screen-state
// block for the effects.
std::string NameOf(int channel) {
  if (channel == 1 || channel == 2) {
    const GuiScript* script = RunningScript();
    if (!script) return "";
    const ScreenStateBlock& block = script->Session().screenState[channel == 1 ? kStateEffect1 : kStateEffect2];
    // The bounded length covers a name that fills the array and leaves no room for a terminator.
    return std::string(block.name, strnlen(block.name, sizeof(block.name)));
  }
  const GameData* game = RunningGame();
  return game ? std::string(game->nowPlaying.Name(channel)) : "";
}
}  // namespace

void UseOfflineSound() {
  SetAudioBackend(AudioBackend::Offline);
  trace = SoundTrace{};
}

void AdvanceOfflineSound() {
  AudioDevice* device = SoundDevice();
  if (!device) return;
  const uint32_t now = TimeGetTime();
  // The first call only sets the base time, so it mixes no frames.
  if (!trace.started) {
    trace.started = true;
    trace.lastMs = now;
  }
  const uint32_t rate = device->OutputFormat().samplesPerSec;
  // The remainder keeps rounding from adding up: at 44100 Hz, 16 ms gives 705600, so 705 frames
  // now and 600 carried into the next call.
  const uint64_t total = uint64_t(now - trace.lastMs) * rate + trace.remainder;
  trace.lastMs = now;
  trace.remainder = total % 1000;
  const uint32_t frames = uint32_t(total / 1000);
  std::vector<int16_t> mix(size_t(frames) * device->OutputFormat().channels);
  trace.audible = false;
  // In blocks shorter than a segment, servicing after each, as the sound thread would.
  constexpr uint32_t kBlock = 441;
  // 1000 frames go as 441, 441 and 118. Each block's lock is released before the next Render.
  for (uint32_t done = 0; done < frames;) {
    const uint32_t n = std::min(kBlock, frames - done);
    device->Render(mix.data() + size_t(done) * device->OutputFormat().channels, n);
    done += n;
    SoundLockGuard guard;
    ServiceStreams();
  }
  for (int16_t sample : mix) trace.audible = trace.audible || sample != 0;
  SoundLockGuard guard;
  for (int channel = 0; channel < kStreamChannelCount; ++channel)
    if (IsStreamPlaying(GetStreamChannelId(channel))) trace.ids[channel].insert(GetStreamChannelId(channel));
}

bool SoundCondition(const std::vector<std::string>& w, size_t first, bool* holds, std::string* seen) {
  const std::string& c = w[first];
  auto word = [&](size_t i) { return first + i < w.size() ? w[first + i] : std::string(); };
  std::ostringstream out;
  if (c == "audible") {
    *holds = trace.audible;
    out << (trace.audible ? "sound" : "silence");
    *seen = out.str();
    return true;
  }
  if (c != "playing" && c != "silent" && c != "starts" && c != "volume") return false;
  const int channel = ChannelOf(word(1));
  // Answering true with holds false reports a failed condition instead of words that are no sound
  // condition.
  if (channel < 0) {
    *holds = false;
    *seen = "unknown channel '" + word(1) + "'";
    return true;
  }
  // The sound thread may close a channel whose sound has ended.
  SoundLockGuard guard;
  const int32_t id = GetStreamChannelId(channel);
  const bool playing = IsStreamPlaying(id) != 0;
  if (c == "starts") {
    *holds = int(trace.ids[channel].size()) == std::atoi(word(2).c_str());
    out << trace.ids[channel].size() << " starts";
  } else if (c == "volume") {
    // The 1 is a filler: holds also needs playing, so a silent channel matches no volume.
    const int32_t volume = playing ? GetStreamChannel(channel)->buffer->Volume() : 1;
    *holds = playing && volume == std::atoi(word(2).c_str());
    out << (playing ? "volume " + std::to_string(volume) : std::string("silent"));
  } else {
    *holds = c == "silent" ? !playing : playing && NameOf(channel) == word(2);
    out << (playing ? "playing " + NameOf(channel) : std::string("silent"));
  }
  *seen = out.str();
  return true;
}
