/*
 * Keeps one fixed-size record per channel. Each method that takes a channel number checks it with
 * IsChannel, so a wrong number is refused, ignored or answered with an empty name.
 */
#include "game/now_playing.h"

#include <cstddef>
#include <cstring>

namespace {
bool IsChannel(int channel) {
  return channel >= 0 && channel < int(std::tuple_size_v<decltype(NowPlayingTable::records)>);
}
}  // namespace

bool NowPlayingTable::Set(int channel, int32_t level, std::string_view name) {
  // Tested before anything is written, so a refused call keeps the old record; 19 characters fit,
  // 20 do not.
  if (!IsChannel(channel) || name.size() > kNowPlayingNameLimit) return false;
  NowPlayingRecord& record = records[size_t(channel)];
  record.reserved = 0;
  record.level = level;
  // Removes what a longer old name would leave behind and provides the NUL after the copy.
  std::memset(record.name, 0, sizeof(record.name));
  std::memcpy(record.name, name.data(), name.size());
  return true;
}

std::string_view NowPlayingTable::Name(int channel) const {
  if (!IsChannel(channel)) return {};
  const char* name = records[size_t(channel)].name;
  return std::string_view(name, strnlen(name, sizeof(NowPlayingRecord::name)));
}

void NowPlayingTable::ClearName(int channel) {
  if (IsChannel(channel)) std::memset(records[size_t(channel)].name, 0, sizeof(NowPlayingRecord::name));
}

void NowPlayingTable::ClearNames() {
  for (int channel = 0; channel < int(records.size()); ++channel) ClearName(channel);
}
