/*
 * Builds a fade's level list: 0 to 5 by 2 gives 0, 2, 4, 5, and equal ends give one entry.
 */
#include "game/fade_levels.h"

std::vector<int16_t> FadeLevels(int32_t from, int32_t to, int32_t step) {
  std::vector<int16_t> levels;
  // A zero or negative step would never approach the end level.
  if (step <= 0) step = 1;
  const int32_t direction = to >= from ? 1 : -1;
  for (int32_t level = from;; level += direction * step) {
    if ((to - level) * direction <= 0) {
      levels.push_back(int16_t(to));
      return levels;
    }
    levels.push_back(int16_t(level));
  }
}
