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
  // n of 1..7 pixels; the lanes past n are neither read nor written (read as 0). Whole 16-, 8- and
  // 4-byte moves: masked moves are slow on some processors, and these run once per row end.
  static V LoadPart(const uint8_t* p, int n) {
    if (n < 4) return _mm256_zextsi128_si256(LoadQuarter(p, n));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(Load128(p)), LoadQuarter(p + 16, n - 4), 1);
  }
  static void StorePart(uint8_t* p, V v, int n) {
    if (n < 4) return StoreQuarter(p, _mm256_castsi256_si128(v), n);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(v));
    StoreQuarter(p + 16, _mm256_extracti128_si256(v, 1), n - 4);
  }
  static __m128i Load128(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  // n of 0..3 pixels of a 16-byte half.
  static __m128i LoadQuarter(const uint8_t* p, int n) {
    if (n == 0) return _mm_setzero_si128();
    if (n == 1) return _mm_cvtsi32_si128(static_cast<int>(LoadPixel32(p)));
    const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    return n == 2 ? v : _mm_insert_epi32(v, static_cast<int>(LoadPixel32(p + 8)), 2);
  }
  static void StoreQuarter(uint8_t* p, __m128i v, int n) {
    if (n == 0) return;
    if (n == 1) return StorePixel32(p, static_cast<uint32_t>(_mm_cvtsi128_si32(v)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    if (n == 3) StorePixel32(p + 8, static_cast<uint32_t>(_mm_extract_epi32(v, 2)));
  }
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
  // a + floor(w * (b - a) / 2^k) per byte, weights = bytes w, -w (w of 1..127), shift = k (7 or 8):
  // the products of unsigned pixel bytes and signed weights fit a signed word, the shifted sum a
  // signed byte, and the byte add wraps to the result, which lies in 0..255.
  static V BlendBytes(V b, V a, V weights, V shift) {
    const __m128i k = _mm256_castsi256_si128(shift);
    const V lo = _mm256_sra_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(b, a), weights), k);
    const V hi = _mm256_sra_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(b, a), weights), k);
    return _mm256_add_epi8(a, _mm256_packs_epi16(lo, hi));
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

using V = Avx2::V;
constexpr Row32Table kRowOps32AVX2 = MakeRow32Table<Row32Vector<Avx2>>();

// Whole 32-byte stores, all but the first and last of each row on aligned addresses; as every store
// holds the same value, those two may overlap the aligned ones (pixels at any byte offset keep one
// phase of the value: the aligned stores are used only on four-byte aligned rows).
void Fill32Avx2(void* dst, int width, int pitch, uint32_t value, int height) {
  const V v = Avx2::Set32(value);
  uint8_t* row = static_cast<uint8_t*>(dst);
  for (int y = 0; y < height; ++y, row += pitch) {
    if (width < 8) {
      Avx2::StorePart(row, v, width);
      continue;
    }
    uint8_t* const last = row + 4 * static_cast<size_t>(width) - 32;
    Avx2::Store(row, v);
    uint8_t* p = row + 32;
    if ((reinterpret_cast<uintptr_t>(row) & 3) == 0) {
      p = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(row) + 32) & ~uintptr_t{31});
      for (; p + 128 <= last; p += 128) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(p), v);
        _mm256_store_si256(reinterpret_cast<__m256i*>(p + 32), v);
        _mm256_store_si256(reinterpret_cast<__m256i*>(p + 64), v);
        _mm256_store_si256(reinterpret_cast<__m256i*>(p + 96), v);
      }
      for (; p < last; p += 32) _mm256_store_si256(reinterpret_cast<__m256i*>(p), v);
    } else {
      for (; p < last; p += 32) Avx2::Store(p, v);
    }
    Avx2::Store(last, v);
  }
}
}  // namespace
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

const Row32Table* Row32AVX2Routines() { return __builtin_cpu_supports("avx2") ? &kRowOps32AVX2 : nullptr; }
Fill32Routine Fill32AVX2Routine() { return __builtin_cpu_supports("avx2") ? &Fill32Avx2 : nullptr; }
#else
const Row32Table* Row32AVX2Routines() { return nullptr; }
Fill32Routine Fill32AVX2Routine() { return nullptr; }
#endif
