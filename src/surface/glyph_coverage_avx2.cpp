// The coverage blend with AVX2: eight pixels a step. Built for AVX2 by a target pragma and used only
// where the processor has it (clang ignores the GCC pragma, so it gets its own form).
#include <cstring>

#include "surface/glyph_coverage.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
#include "surface/glyph_coverage_rows.h"

namespace {

// Eight pixels at p with their coverage bytes (packed in cover, not all 0), as the four-pixel SSE2
// step does them: each 16-bit lane computes (c * w + o * (255 - w)) / 255, the colour lanes with the
// mixing weight, the T lane (flipped to the opacity) with 255 and the coverage.
inline void BlendEight(uint8_t* p, uint64_t cover, __m256i colourWords, int32_t variant) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i w255 = _mm256_set1_epi16(255);
  const __m256i tByte = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i b = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(cover)));
  __m256i g = b;
  if (variant == 0) g = _mm256_min_epi16(_mm256_add_epi32(b, _mm256_srli_epi32(px, 24)), _mm256_set1_epi32(255));
  const __m256i gg = _mm256_or_si256(g, _mm256_slli_epi32(g, 16));
  const __m256i gb = _mm256_or_si256(g, _mm256_slli_epi32(b, 16));
  const __m256i flipped = _mm256_xor_si256(px, tByte);
  auto mix = [&](__m256i o, __m256i w) {
    const __m256i x =
        _mm256_add_epi16(_mm256_mullo_epi16(colourWords, w), _mm256_mullo_epi16(o, _mm256_sub_epi16(w255, w)));
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, _mm256_set1_epi16(1)), _mm256_srli_epi16(x, 8)), 8);
  };
  // Within each 128-bit half: pixels 0-1 (4-5) low, 2-3 (6-7) high, packed back in the same order.
  const __m256i lo = mix(_mm256_unpacklo_epi8(flipped, zero), _mm256_unpacklo_epi32(gg, gb));
  const __m256i hi = mix(_mm256_unpackhi_epi8(flipped, zero), _mm256_unpackhi_epi32(gg, gb));
  const __m256i blended = _mm256_xor_si256(_mm256_packus_epi16(lo, hi), tByte);
  const __m256i keep = _mm256_cmpeq_epi32(b, zero);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_blendv_epi8(blended, px, keep));
}

void BlendRowsAvx2(uint32_t colour, int32_t rows, uint8_t* target, ptrdiff_t targetPitch, const uint8_t* coverage,
                   ptrdiff_t coveragePitch, int32_t columns, int32_t variant) {
  const short b = static_cast<short>(colour >> 16 & 0xFF), g = static_cast<short>(colour >> 8 & 0xFF),
              r = static_cast<short>(colour & 0xFF);
  const __m256i colourWords = _mm256_setr_epi16(b, g, r, 255, b, g, r, 255, b, g, r, 255, b, g, r, 255);
  BlendCoverageRows<8, uint64_t>(
      colourWords, rows, target, targetPitch, coverage, coveragePitch, columns, variant,
      [](uint8_t* p, uint64_t cover, __m256i colour, int32_t v) { BlendEight(p, cover, colour, v); });
}

}  // namespace

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

GlyphCoverageBlend GlyphCoverageBlendAvx2() { return __builtin_cpu_supports("avx2") ? BlendRowsAvx2 : nullptr; }

#else

GlyphCoverageBlend GlyphCoverageBlendAvx2() { return nullptr; }

#endif
