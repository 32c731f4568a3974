// Float-to-integer conversions of screen positions, defined for every input: truncation toward
// zero; NaN and infinities give 0; values beyond the target type either keep their low bits (the
// 16-bit points of a matrix transform) or saturate (32-bit positions).
#pragma once
#include <cmath>
#include <cstdint>

// The low 16 bits of the value truncated toward zero, as a signed 16-bit number.
inline int16_t TruncToI16(float v) {
  // Within the int32 range the conversion truncates and the cast keeps the low 16 bits, as below.
  if (v > -2147483648.0f && v < 2147483648.0f)
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<int32_t>(v)));
  if (!std::isfinite(v)) return 0;
  // fmod is exact, so this is the true remainder even for values far beyond 2^63.
  const double low = std::fmod(std::trunc(static_cast<double>(v)), 65536.0);
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<int32_t>(low)));
}

inline int32_t TruncToI32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// a + b and a - b modulo 2^32: moving a point there and back again always restores it.
inline int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t WrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
