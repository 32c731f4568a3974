/*
 * Translates between the indices a player chooses and the speed values they stand for, through two
 * fixed tables. The setters look up by position; the getters search for the value and answer a
 * fixed index when the table does not hold it.
 */
#include "game/text_speed.h"

#include <array>
#include <cstddef>

namespace {
constexpr std::array<int32_t, 4> kMessageFactors = {0, 50, 200, 400};
constexpr std::array<int32_t, 5> kAutoValues = {0, 1, 100, 600, 1000};

template <size_t N>
int32_t IndexOf(const std::array<int32_t, N>& table, int32_t value, int32_t fallback) {
  for (size_t i = 0; i < N; ++i)
    if (table[i] == value) return int32_t(i);
  return fallback;
}
}  // namespace

void TextSpeeds::SetMessageSpeed(int32_t index) {
  if (index >= 0 && size_t(index) < kMessageFactors.size()) messageSpeed = kMessageFactors[size_t(index)];
}

void TextSpeeds::SetAutoSpeed(int32_t index) {
  if (index >= 0 && size_t(index) < kAutoValues.size()) autoSpeed = kAutoValues[size_t(index)];
}

// 200 and the start value 100 both read as the middle index.
int32_t TextSpeeds::MessageSpeedIndex() const {
  return messageSpeed == 200 ? 2 : IndexOf(kMessageFactors, messageSpeed, 2);
}

// The start value 1 is in the table and reads as index 1; a value the table lacks reads as 3.
int32_t TextSpeeds::AutoSpeedIndex() const { return IndexOf(kAutoValues, autoSpeed, 3); }
