// The blend levels a fade shows, one per frame: from one level to another in equal steps, the
// last step cut short so that the final frame shows the end level exactly.
#pragma once
#include <cstdint>
#include <vector>

// Steps of the picture fades: slowly after a plain screen, quickly between pictures.
inline constexpr int32_t kSlowFadeStep = 2;
inline constexpr int32_t kQuickFadeStep = 16;

// from, from +- step, ..., to (step > 0; the direction follows from and to).
std::vector<int16_t> FadeLevels(int32_t from, int32_t to, int32_t step);
