// The vector ("MMX") 16-bit row operations with AVX2: sixteen pixels a step. Built for AVX2 by a
// target pragma and used only where the processor has it (clang ignores the GCC pragma, so it gets
// its own form).
#include <cstring>

#include "pixel/row16_formulas.h"
#include "pixel/row16_slots.h"
#include "pixel/row16_variants.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
#include "pixel/row16_vector_kernels.h"

namespace {
struct Avx2 {
  using V = __m256i;
  static constexpr int kPixels = 16;
  static V Load(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
  static void Store(uint8_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
  static V Set16(int x) { return _mm256_set1_epi16(static_cast<short>(x)); }
  static V And(V a, V b) { return _mm256_and_si256(a, b); }
  // ~a & b
  static V AndNot(V a, V b) { return _mm256_andnot_si256(a, b); }
  static V Or(V a, V b) { return _mm256_or_si256(a, b); }
  static V Xor(V a, V b) { return _mm256_xor_si256(a, b); }
  static V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
  static V Sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
  static V AddSatU16(V a, V b) { return _mm256_adds_epu16(a, b); }
  static V SubSatU16(V a, V b) { return _mm256_subs_epu16(a, b); }
  static V MulLo16(V a, V b) { return _mm256_mullo_epi16(a, b); }
  static V MulHi16(V a, V b) { return _mm256_mulhi_epi16(a, b); }
  static V Min16(V a, V b) { return _mm256_min_epi16(a, b); }
  static V CmpEq16(V a, V b) { return _mm256_cmpeq_epi16(a, b); }
  static V CmpGt16(V a, V b) { return _mm256_cmpgt_epi16(a, b); }
  template <int N>
  static V Sra16(V a) {
    return _mm256_srai_epi16(a, N);
  }
  template <int N>
  static V Srl16(V a) {
    return _mm256_srli_epi16(a, N);
  }
  template <int N>
  static V Sll16(V a) {
    return _mm256_slli_epi16(a, N);
  }
  // mask ? a : b, word by word (mask words all ones or 0).
  static V Select(V mask, V a, V b) { return _mm256_blendv_epi8(b, a, mask); }
};

constexpr Row16Table kRowOps16AVX2 = MakeRow16Table<Row16Vector<Avx2>>();
}  // namespace
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

const Row16Table* Row16AVX2Routines() { return __builtin_cpu_supports("avx2") ? &kRowOps16AVX2 : nullptr; }
#else
const Row16Table* Row16AVX2Routines() { return nullptr; }
#endif
