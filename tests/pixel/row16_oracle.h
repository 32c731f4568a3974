// An independent statement of the 16-bit pixel formulas, channel by channel with runtime switches,
// that the plain routines (table lookups) are checked against.
#pragma once
#include <algorithm>
#include <cstdint>
#include <optional>

// The pixel written for source s onto destination d with mask pixel m, or nothing when the source
// pixel is skipped.
inline std::optional<uint16_t> OraclePixel16(uint32_t mode, int level, uint32_t s, uint32_t d, uint32_t m,
                                             uint32_t srcKey, uint32_t dstKey, uint32_t masks, uint64_t invert) {
  const uint32_t op = mode & 15, policy = (mode >> 4) & 3, t = mode & 0xFF0000;
  // Bit 15 is the flag, not colour, so the key comparison leaves it out on both sides.
  const uint32_t key = srcKey & 0x7FFF, s15 = s & 0x7FFF, d15 = d & 0x7FFF;
  const bool flagged = (s & 0x8000) != 0, keyed = s15 == key;
  // Operation 9 tests the key in every transparency mode, but only on unflagged pixels; a flagged
  // pixel of the key colour is still blended.
  if (op == 9) {
    if (!flagged && keyed) return std::nullopt;
  } else if (op == 7 || op == 8) {
    // In operations 7 and 8 the flag picks the formula, so it never skips a pixel, and the key
    // counts only when t is exactly 0x40000, not 0x50000.
    if (t == 0x40000 && keyed) return std::nullopt;
  } else if ((t == 0x10000 && flagged) || (t == 0x40000 && keyed) || (t == 0x50000 && (flagged || keyed))) {
    return std::nullopt;
  }
  const int top = op == 1 || op == 5 ? 64 : 32;
  const int L = std::clamp(level, 0, top);
  // An all-ones invert turns the mask's blue channel k into 31 - k.
  const int k = static_cast<int>((m ^ static_cast<uint32_t>(invert)) & 31);
  auto blend = [](int sc, int dc, int w) { return (sc * w + dc * (32 - w)) >> 5; };
  uint32_t colour = 0;
  for (int shift = 0; shift < 15; shift += 5) {
    const int sc = (s >> shift) & 31, dc = (d >> shift) & 31;
    int r = 0;
    switch (op) {
      case 0: r = sc; break;
      // Above 32 the channel moves towards 31: sc 10 at L 48 gives (160 + 496) >> 5 = 20, and L 64
      // gives 31.
      case 1: r = L <= 32 ? (sc * L) >> 5 : (sc * (64 - L) + 31 * (L - 32)) >> 5; break;
      case 2: r = blend(sc, dc, L); break;
      case 3: r = std::min(31, dc + ((sc * L) >> 5)); break;
      // The shift comes after the subtraction, so a fraction still takes a step: dc 10, sc 1, L 16
      // gives 304 >> 5 = 9, not 10.
      case 4: r = std::max(0, 32 * dc - sc * L) >> 5; break;
      // Mask values 1 to 31 become weights 2 to 32, so 31 is full weight at L 32. L 0 leaves the
      // destination and L 64 shows the source whatever the mask: k 15 at L 40 weighs 16 + 8 = 24.
      case 5: r = blend(sc, dc, std::clamp((k > 0 ? k + 1 : 0) + L - 32, 0, 32)); break;
      case 6: r = k < L ? sc : dc; break;
      case 7: r = flagged ? std::min(31, dc + ((sc * L) >> 5)) : (sc * L) >> 5; break;
      case 8: r = flagged ? std::max(0, 32 * dc - sc * L) >> 5 : (sc * L) >> 5; break;
      case 9: r = flagged ? blend(sc, dc, L) : sc; break;
      case 10: r = sc ^ dc; break;
      case 11: r = (d & 0x8000) ? sc : blend(sc, dc, L); break;
      case 12: r = d15 == (dstKey & 0x7FFF) ? blend(sc, dc, L) : sc; break;
      case 13: r = sc & ((masks >> shift) & 31); break;
    }
    colour |= static_cast<uint32_t>(r) << shift;
  }
  const uint32_t source_flag = op == 13 ? s & masks & 0x8000 : s & 0x8000;
  // Policy 0 keeps the source flag, 1 clears it, 2 sets it and 3 writes the inverse of the
  // destination's flag.
  const uint32_t flag = policy == 0 ? source_flag : policy == 1 ? 0 : policy == 2 ? 0x8000 : (~d & 0x8000);
  return static_cast<uint16_t>(colour | flag);
}
