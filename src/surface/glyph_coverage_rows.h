// The row walk the vector coverage blends share: steps of Pixels pixels whose coverage is not all
// 0, then a row's last pixels through a padded copy, the missing ones with no coverage (so left as
// they are). Included after a file's target pragma, so the walk is built for that file's vectors.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

template <int Pixels, typename Cover, typename Colour, typename Step>
inline void BlendCoverageRows(Colour colourWords, int32_t rows, uint8_t* target, ptrdiff_t targetPitch,
                              const uint8_t* coverage, ptrdiff_t coveragePitch, int32_t columns, int32_t variant,
                              Step step) {
  static_assert(sizeof(Cover) == Pixels);
  const int32_t whole = columns & ~(Pixels - 1), rest = columns - whole;
  for (int32_t row = 0; row < rows; ++row, target += targetPitch, coverage += coveragePitch) {
    for (int32_t c = 0; c < whole; c += Pixels) {
      Cover cover;
      std::memcpy(&cover, coverage + c, Pixels);
      if (cover != 0) step(target + 4 * c, cover, colourWords, variant);
    }
    if (rest == 0) continue;
    Cover cover = 0;
    std::memcpy(&cover, coverage + whole, static_cast<size_t>(rest));
    if (cover == 0) continue;
    alignas(32) uint8_t pixels[4 * Pixels] = {};
    std::memcpy(pixels, target + 4 * whole, 4 * static_cast<size_t>(rest));
    step(pixels, cover, colourWords, variant);
    std::memcpy(target + 4 * whole, pixels, 4 * static_cast<size_t>(rest));
  }
}
