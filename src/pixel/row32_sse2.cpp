// The vector ("MMX") 32-bit row operations with SSE2: four pixels a step, the last two as a half
// step. Off x86 the same names run the scalar form of the vector formulas.
#include "pixel/row32.h"
#include "pixel/row32_scalar.h"
#include "pixel/row32_slots.h"
#include "pixel/row32_variants.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include "pixel/row32_vector_kernels.h"

namespace {
struct Sse2 {
  using V = __m128i;
  static constexpr int kPixels = 4;
  static constexpr bool kBytePairs = false;  // no byte multiply-add before SSSE3
  static V Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static void Store(uint8_t* p, V v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
  // n of 1..3 pixels.
  static V LoadPart(const uint8_t* p, int n) {
    V v = n >= 2 ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))
                 : _mm_cvtsi32_si128(static_cast<int>(LoadPixel32(p)));
    if (n == 3) v = _mm_unpacklo_epi64(v, _mm_cvtsi32_si128(static_cast<int>(LoadPixel32(p + 8))));
    return v;
  }
  static void StorePart(uint8_t* p, V v, int n) {
    if (n < 2) return StorePixel32(p, static_cast<uint32_t>(_mm_cvtsi128_si32(v)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    if (n == 3) StorePixel32(p + 8, static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(v, v))));
  }
  static V Set16(int x) { return _mm_set1_epi16(static_cast<short>(x)); }
  static V Set32(uint32_t x) { return _mm_set1_epi32(static_cast<int>(x)); }
  static V Set64(uint64_t x) { return _mm_set1_epi64x(static_cast<long long>(x)); }
  static V And(V a, V b) { return _mm_and_si128(a, b); }
  static V AndNot(V a, V b) { return _mm_andnot_si128(a, b); }
  static V Or(V a, V b) { return _mm_or_si128(a, b); }
  static V Xor(V a, V b) { return _mm_xor_si128(a, b); }
  static V Not(V a) { return _mm_xor_si128(a, _mm_set1_epi32(-1)); }
  static V Add16(V a, V b) { return _mm_add_epi16(a, b); }
  static V Sub16(V a, V b) { return _mm_sub_epi16(a, b); }
  static V SubSat16(V a, V b) { return _mm_subs_epu16(a, b); }
  static V Mul16(V a, V b) { return _mm_mullo_epi16(a, b); }
  static V MulHi16(V a, V b) { return _mm_mulhi_epi16(a, b); }
  static V Min16(V a, V b) { return _mm_min_epi16(a, b); }
  static V CmpGt16(V a, V b) { return _mm_cmpgt_epi16(a, b); }
  template <int N>
  static V Srl16(V a) {
    return _mm_srli_epi16(a, N);
  }
  template <int N>
  static V Sll16(V a) {
    return _mm_slli_epi16(a, N);
  }
  template <int N>
  static V Srl32(V a) {
    return _mm_srli_epi32(a, N);
  }
  static V AddSat8(V a, V b) { return _mm_adds_epu8(a, b); }
  static V SubSat8(V a, V b) { return _mm_subs_epu8(a, b); }
  // Every T byte 0 / every T byte 255 (the T bytes are bits 3, 7, 11 and 15 of the byte mask).
  static bool AllOpaque(V a, V) {
    return (_mm_movemask_epi8(_mm_cmpeq_epi8(a, _mm_setzero_si128())) & 0x8888) == 0x8888;
  }
  static bool AllClear(V a, V) { return (_mm_movemask_epi8(_mm_cmpeq_epi8(a, _mm_set1_epi32(-1))) & 0x8888) == 0x8888; }
  // Colour bytes of colour, T bytes of t.
  static V MergeT(V colour, V t, V tMask) {
    return _mm_or_si128(_mm_andnot_si128(tMask, colour), _mm_and_si128(tMask, t));
  }
  static V Lo(V a, V zero) { return _mm_unpacklo_epi8(a, zero); }
  static V Hi(V a, V zero) { return _mm_unpackhi_epi8(a, zero); }
  static V Pack(V lo, V hi) { return _mm_packus_epi16(lo, hi); }
  // Per-pixel weights (low word of each pixel, high word 0) to the words of Lo's and Hi's pixels: the
  // weight in the three colour words, 0 in the T word.
  static void Spread(V w, V& lo, V& hi) {
    const V both = _mm_or_si128(w, _mm_slli_epi32(w, 16));
    lo = _mm_unpacklo_epi32(both, w);
    hi = _mm_unpackhi_epi32(both, w);
  }
};
using Row32VectorFamily = Row32Vector<Sse2>;
}  // namespace

void Fill32SSE2(void* dst, int width, int pitch, uint32_t value, int height) {
  const __m128i v = Sse2::Set32(value);
  uint8_t* row = static_cast<uint8_t*>(dst);
  for (int y = 0; y < height; ++y, row += pitch) {
    int x = 0;
    for (; x + 16 <= width; x += 16) {
      for (int i = 0; i < 64; i += 16) Sse2::Store(row + 4 * x + i, v);
    }
    for (; x + 4 <= width; x += 4) Sse2::Store(row + 4 * x, v);
    if (x < width) Sse2::StorePart(row + 4 * x, v, width - x);
  }
}
#else
using Row32VectorFamily = Row32Scalar<Row32Form::Vector>;

void Fill32SSE2(void* dst, int width, int pitch, uint32_t value, int height) {
  Fill32(dst, width, pitch, value, height);
}
#endif

void Fill32MMX(void* dst, int width, int pitch, uint32_t value, int height) {
  static const Fill32Routine wide = Fill32AVX2Routine();
  (wide ? wide : Fill32SSE2)(dst, width, pitch, value, height);
}

SN_ROW32_DEFINE_ALL(Row32VectorFamily, MMX)

constexpr Row32Table RowOps32SSE2 = SN_ROW32_TABLE(MMX);
