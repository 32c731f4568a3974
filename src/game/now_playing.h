// What the music and voice channels were last asked to play, so that the same music is not
// started again and the screens can tell what plays.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

struct NowPlayingRecord {
  uint32_t reserved = 0;  // written as 0
  int32_t level = 0;      // 0 to 255, before the conversion to decibels
  char name[20] = {};     // as given, without folder; NUL-terminated
};

inline constexpr size_t kNowPlayingNameLimit = sizeof(NowPlayingRecord::name) - 1;

// One record per stream channel (0 music, 1 and 2 effects, 3 voice).
class NowPlayingTable {
 public:
  // Records level and name for the channel (0-3); false, recording nothing, when the channel is
  // out of range or the name does not fit.
  bool Set(int channel, int32_t level, std::string_view name);
  // The channel's recorded name, empty when none (or out of range).
  std::string_view Name(int channel) const;
  void ClearName(int channel);
  void ClearNames();

  std::array<NowPlayingRecord, 4> records{};
};
