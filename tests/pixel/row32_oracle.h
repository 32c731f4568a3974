// An independent statement of the 32-bit pixel formulas, pixel by pixel with runtime switches, that
// the row operations of both forms are checked against.
#pragma once
#include <cstdint>

#include "pixel/blt_params.h"

// Computes the result of a 32-bit row operation for one pixel, in either of two arithmetics. Plain
// divides by 255 and rounds terms separately; Vector uses weights up to 256 and mostly shifts
// once, after summing. OraclePixel builds the three colour channels in a loop, then derives the
// top byte, the transparency, from the operation and policy alone.
enum class Form { Plain, Vector };

inline const char* FormName(Form f) { return f == Form::Plain ? "plain" : "vector"; }

inline uint32_t OraclePixel(Form form, uint32_t slot, uint32_t mode, uint32_t s, uint32_t d, uint32_t m, uint32_t masks,
                            int level) {
  const bool plain = form == Form::Plain;
  const uint32_t t = mode & 0xFF0000;
  // Plain compares the whole transparency field while vector tests one bit, so 0x30000 is
  // composite only in the vector form.
  const bool composite = plain ? (t == 0x10000 || t == 0x50000) : (mode & 0x10000) != 0;
  const bool keyed = plain ? (t == 0x40000 || t == 0x50000) : true;
  uint32_t op = slot & 15, policy = slot >> 4;
  const int L = level;
  // Only the formula changes: without compositing, the destination colour no longer counts.
  if (op == 2 && L > 256) op = 1;  // a blend above 256 brightens
  const int sT = s >> 24, dT = d >> 24, aS = 255 - sT, aD = 255 - dT, mb = m & 0xFF;
  auto md = [](int a, int b) { return a * b / 255; };
  // Stretches 0..255 to 0 and 2..256, so that 255 is full weight under a shift by 8 and 0 is none.
  auto w = [](int n) { return n == 0 ? 0 : n + 1; };
  auto over = [&](int sc, int dc) { return plain ? md(aS, sc) + md(sT, dc) : (sc * (256 - w(sT)) + dc * w(sT)) >> 8; };
  auto mix = [&](int sc, int dc, int u) {
    return plain ? md(u, sc) + md(255 - u, dc) : (sc * w(u) + dc * (256 - w(u))) >> 8;
  };
  auto amount = [&](int sc) {
    if (!composite) return (L * sc) >> 8;
    return plain ? md(aS, (L * sc) >> 8) : (sc * w((L * aS) >> 8)) >> 8;
  };
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    int sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF, r = 0;
    if (keyed) sc &= (masks >> shift) & 0xFF;
    switch (op) {
      case 0: r = composite ? over(sc, dc) : sc; break;
      case 1: {
        int b = (sc * L) >> 8;
        if (L > 256) {
          int k = L - 256;
          b = plain ? ((sc * (256 - k)) >> 8) + ((255 * k) >> 8) : (sc * (256 - k) + 255 * k) >> 8;
        }
        r = composite ? over(b, dc) : b;
        break;
      }
      case 2:
        if (composite)
          r = mix(sc, dc, (L * aS) >> 8);
        else
          r = plain ? ((L * sc) >> 8) + (((256 - L) * dc) >> 8) : (sc * L + dc * (256 - L)) >> 8;
        break;
      case 3: r = dc + amount(sc) > 255 ? 255 : dc + amount(sc); break;
      case 4:
        if (plain) {
          r = dc - amount(sc) < 0 ? 0 : dc - amount(sc);
        } else {
          // The product stays unshifted here so that its fraction still counts in the subtraction.
          int taken = composite ? sc * w((L * aS) >> 8) : L * sc;
          r = 256 * dc - taken < 0 ? 0 : (256 * dc - taken) >> 8;
        }
        break;
      case 5: {
        // Level 256 uses the mask byte as it is, 0 gives weight 0 for every mask and 512 gives
        // 255.
        int k = mb + L - 256;
        k = k < 0 ? 0 : k > 255 ? 255 : k;
        int u = !composite ? k : plain ? md(k, aS) : (k * w(aS)) >> 8;
        r = mix(sc, dc, u);
        break;
      }
      case 10: r = dc ^ amount(sc); break;
      case 11: {
        int u = !composite ? (L * aD) >> 8 : plain ? (L * md(aD, aS)) >> 8 : (((L * aS) >> 8) * (256 - w(dT))) >> 8;
        r = mix(sc, dc, u);
        break;
      }
    }
    out |= static_cast<uint32_t>(r) << shift;
  }
  // BlendDstAlpha keeps the destination's byte under every policy. Policy 1 adds opacities: 128
  // and 128 give 1, nearly opaque. Policy 2 gives 255 for an opaque source, and the destination's
  // own byte for a clear one: 255 - (255 - 77) = 77.
  int tr = sT;
  if (op == 11 || policy == 3)
    tr = dT;
  else if (policy == 1)
    tr = sT + dT - 255 < 0 ? 0 : sT + dT - 255;
  else if (policy == 2)
    tr = 255 - (sT - dT < 0 ? 0 : sT - dT);
  return out | static_cast<uint32_t>(tr) << 24;
}

// The highest level of the operation in a slot.
inline int MaxLevel(uint32_t slot) {
  uint32_t op = slot & 15;
  // These three have a second range above 256, towards white or, for the mask fade, towards the
  // full source.
  return op == 1 || op == 2 || op == 5 ? 512 : 256;
}
