#include "game/now_playing.h"

#include <cstring>
#include <iterator>

NowPlayingRecord NowPlayingTable[4];

namespace {
bool IsChannel(int channel) { return channel >= 0 && channel < int(std::size(NowPlayingTable)); }
}  // namespace

bool SetNowPlaying(int channel, int32_t level, std::string_view name) {
  if (!IsChannel(channel) || name.size() > kNowPlayingNameLimit) return false;
  NowPlayingRecord& record = NowPlayingTable[channel];
  record.reserved = 0;
  record.level = level;
  std::memset(record.name, 0, sizeof(record.name));
  std::memcpy(record.name, name.data(), name.size());
  return true;
}

std::string_view NowPlayingName(int channel) {
  if (!IsChannel(channel)) return {};
  const char* name = NowPlayingTable[channel].name;
  return std::string_view(name, strnlen(name, sizeof(NowPlayingRecord::name)));
}

void ClearNowPlayingName(int channel) {
  if (IsChannel(channel)) std::memset(NowPlayingTable[channel].name, 0, sizeof(NowPlayingRecord::name));
}

void ClearNowPlayingNames() {
  for (int channel = 0; channel < int(std::size(NowPlayingTable)); ++channel) ClearNowPlayingName(channel);
}
