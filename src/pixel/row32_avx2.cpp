// The vector ("MMX") 32-bit row operations with AVX2: eight pixels a step, the rest through masked
// loads and stores. Built for AVX2 by a target pragma and used only where the processor has it (clang
// ignores the GCC pragma, so it gets its own form).
#include "pixel/row32_scalar.h"
#include "pixel/row32_slots.h"
#include "pixel/row32_variants.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
#include "pixel/row32_vector_kernels.h"

namespace {
struct Avx2 {
  using V = __m256i;
  static constexpr int kPixels = 8;
  static constexpr bool kBytePairs = true;
  static V Load(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
  static void Store(uint8_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
  static V PartMask(int n) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  }
  // n of 1..7 pixels; the lanes past n are neither read nor written.
  static V LoadPart(const uint8_t* p, int n) {
    return _mm256_maskload_epi32(reinterpret_cast<const int*>(p), PartMask(n));
  }
  static void StorePart(uint8_t* p, V v, int n) { _mm256_maskstore_epi32(reinterpret_cast<int*>(p), PartMask(n), v); }
  static V Set16(int x) { return _mm256_set1_epi16(static_cast<short>(x)); }
  static V Set32(uint32_t x) { return _mm256_set1_epi32(static_cast<int>(x)); }
  static V Set64(uint64_t x) { return _mm256_set1_epi64x(static_cast<long long>(x)); }
  static V And(V a, V b) { return _mm256_and_si256(a, b); }
  static V AndNot(V a, V b) { return _mm256_andnot_si256(a, b); }
  static V Or(V a, V b) { return _mm256_or_si256(a, b); }
  static V Xor(V a, V b) { return _mm256_xor_si256(a, b); }
  static V Not(V a) { return _mm256_xor_si256(a, _mm256_set1_epi32(-1)); }
  static V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
  static V Sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
  static V SubSat16(V a, V b) { return _mm256_subs_epu16(a, b); }
  static V Mul16(V a, V b) { return _mm256_mullo_epi16(a, b); }
  static V MulHi16(V a, V b) { return _mm256_mulhi_epi16(a, b); }
  static V Min16(V a, V b) { return _mm256_min_epi16(a, b); }
  static V CmpGt16(V a, V b) { return _mm256_cmpgt_epi16(a, b); }
  template <int N>
  static V Srl16(V a) {
    return _mm256_srli_epi16(a, N);
  }
  template <int N>
  static V Sll16(V a) {
    return _mm256_slli_epi16(a, N);
  }
  template <int N>
  static V Srl32(V a) {
    return _mm256_srli_epi32(a, N);
  }
  static V AddSat8(V a, V b) { return _mm256_adds_epu8(a, b); }
  static V SubSat8(V a, V b) { return _mm256_subs_epu8(a, b); }
  // Every T byte 0 / every T byte 255, from one test against the T mask.
  static bool AllOpaque(V a, V tMask) { return _mm256_testz_si256(a, tMask) != 0; }
  static bool AllClear(V a, V tMask) { return _mm256_testc_si256(a, tMask) != 0; }
  // Colour bytes of colour, T bytes of t.
  static V MergeT(V colour, V t, V tMask) { return _mm256_blendv_epi8(colour, t, tMask); }
  // (s * L + d * (256 - L)) >> 8 per byte for L of 1..255, weights = bytes L, 256 - L. With the bytes
  // taken as signed (x ^ 0x80 = x - 128) the weighted sum less 32768 fits a signed word; its high
  // byte, taken back to unsigned, is the result.
  static V BlendBytes(V s, V d, V weights) {
    const V flip = _mm256_set1_epi8(static_cast<char>(0x80));
    const V a = _mm256_xor_si256(s, flip), b = _mm256_xor_si256(d, flip);
    const V lo = _mm256_maddubs_epi16(weights, _mm256_unpacklo_epi8(a, b));
    const V hi = _mm256_maddubs_epi16(weights, _mm256_unpackhi_epi8(a, b));
    return _mm256_xor_si256(_mm256_packs_epi16(_mm256_srai_epi16(lo, 8), _mm256_srai_epi16(hi, 8)), flip);
  }
  // Unpacking and packing both work within 128-bit lanes, so the pair round-trips pixel order.
  static V Lo(V a, V zero) { return _mm256_unpacklo_epi8(a, zero); }
  static V Hi(V a, V zero) { return _mm256_unpackhi_epi8(a, zero); }
  static V Pack(V lo, V hi) { return _mm256_packus_epi16(lo, hi); }
  // Per-pixel weights (low word of each pixel, high word 0) to the words of Lo's and Hi's pixels: the
  // weight in the three colour words, 0 in the T word.
  static void Spread(V w, V& lo, V& hi) {
    const V toLo = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, -1, -1, 4, 5, 4, 5, 4, 5, -1, -1, 0, 1, 0, 1, 0, 1, -1, -1, 4, 5,
                                    4, 5, 4, 5, -1, -1);
    const V toHi = _mm256_setr_epi8(8, 9, 8, 9, 8, 9, -1, -1, 12, 13, 12, 13, 12, 13, -1, -1, 8, 9, 8, 9, 8, 9, -1, -1,
                                    12, 13, 12, 13, 12, 13, -1, -1);
    lo = _mm256_shuffle_epi8(w, toLo);
    hi = _mm256_shuffle_epi8(w, toHi);
  }
};

constexpr Row32Table kRowOps32AVX2 = MakeRow32Table<Row32Vector<Avx2>>();
}  // namespace
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

const Row32Table* Row32AVX2Routines() { return __builtin_cpu_supports("avx2") ? &kRowOps32AVX2 : nullptr; }
#else
const Row32Table* Row32AVX2Routines() { return nullptr; }
#endif
