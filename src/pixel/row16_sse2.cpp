// The vector ("MMX") 16-bit row operations and fills with SSE2: eight pixels a step. Off x86 the same
// names run the plain routines, which give the same pixels.
#include "pixel/row16.h"
#include "pixel/row16_scalar.h"
#include "pixel/row16_slots.h"
#include "pixel/row16_variants.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include "pixel/row16_vector_kernels.h"

namespace {
// Supplies the register operations on which Row16Vector builds the 16-bit row routines, eight
// pixels at a time. Row operations go through the Row16VectorFamily alias, while the three fills
// work in place through EachRow16. Both branches of the build condition must provide the alias,
// the fills and the whiten macro, because the definitions and the table at the end use whichever
// branch was chosen.
struct Sse2 {
  using V = __m128i;
  // Must match the register: 8 pixels * 2 bytes = 16 bytes. Row16Vector advances by this count and
  // sizes its padded row-end buffers from it.
  static constexpr int kPixels = 8;
  static V Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static void Store(uint8_t* p, V v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
  // Only the low 16 bits matter: 0xF800 becomes a negative short with the same bit pattern.
  static V Set16(int x) { return _mm_set1_epi16(static_cast<short>(x)); }
  static V And(V a, V b) { return _mm_and_si128(a, b); }
  // ~a & b
  static V AndNot(V a, V b) { return _mm_andnot_si128(a, b); }
  static V Or(V a, V b) { return _mm_or_si128(a, b); }
  static V Xor(V a, V b) { return _mm_xor_si128(a, b); }
  static V Add16(V a, V b) { return _mm_add_epi16(a, b); }
  static V Sub16(V a, V b) { return _mm_sub_epi16(a, b); }
  // Clamps at 65535, which caps a channel held in bits 11-15 at 31: 30 * 2048 + 4 * 2048
  // saturates, and shifting right by 11 gives 31.
  static V AddSatU16(V a, V b) { return _mm_adds_epu16(a, b); }
  static V SubSatU16(V a, V b) { return _mm_subs_epu16(a, b); }
  static V MulLo16(V a, V b) { return _mm_mullo_epi16(a, b); }
  // The signed high half rounds toward minus infinity, as Mix needs for negative differences: -32
  // * 1024 gives -1, not 0.
  static V MulHi16(V a, V b) { return _mm_mulhi_epi16(a, b); }
  static V Min16(V a, V b) { return _mm_min_epi16(a, b); }
  static V CmpEq16(V a, V b) { return _mm_cmpeq_epi16(a, b); }
  // A true word is all ones, that is -1, so MaskWeight adds 1 by subtracting this result.
  static V CmpGt16(V a, V b) { return _mm_cmpgt_epi16(a, b); }
  // Copies of the sign bit fill from the left, so a shift by 15 turns the flag into a whole-word
  // mask: 0x8000 gives 0xFFFF and 0x7FFF gives 0.
  template <int N>
  static V Sra16(V a) {
    return _mm_srai_epi16(a, N);
  }
  // Zeros fill from the left, so FromTerms gets blue from bits 11-15 without a further mask.
  template <int N>
  static V Srl16(V a) {
    return _mm_srli_epi16(a, N);
  }
  template <int N>
  static V Sll16(V a) {
    return _mm_slli_epi16(a, N);
  }
  // mask ? a : b, word by word (mask words all ones or 0).
  static V Select(V mask, V a, V b) { return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b)); }
};
using Row16VectorFamily = Row16Vector<Sse2>;

// Eight pixels a step (four steps at once while they last), the last 0-7 pixels one at a time.
template <class VecFn, class PixelFn>
void EachRow16(void* dst, int width, int pitch, int height, VecFn vec, PixelFn pixel) {
  // The pitch is added to a byte pointer, so it counts bytes, whereas width counts pixels.
  uint8_t* row = static_cast<uint8_t*>(dst);
  for (int y = 0; y < height; ++y, row += pitch) {
    int x = 0;
    // A width of 45 takes one round of 32 here, one step of 8, then 5 single pixels. The vec and
    // pixel callbacks must therefore compute the same result, or row ends would differ.
    for (; x + 32 <= width; x += 32) {
      for (int i = 0; i < 64; i += 16) Sse2::Store(row + 2 * x + i, vec(Sse2::Load(row + 2 * x + i)));
    }
    for (; x + 8 <= width; x += 8) Sse2::Store(row + 2 * x, vec(Sse2::Load(row + 2 * x)));
    for (; x < width; ++x) StorePixel16(row + 2 * x, pixel(LoadPixel16(row + 2 * x)));
  }
}
}  // namespace

// Both callbacks ignore the old pixel, so all 16 bits are replaced, flag included.
void Fill16MMX(void* dst, int width, int pitch, uint16_t value, int height) {
  const __m128i v = Sse2::Set16(value);
  EachRow16(
      dst, width, pitch, height, [v](__m128i) { return v; }, [value](uint32_t) { return uint32_t{value}; });
}

void SetFlag16MMX(void* dst, int width, int pitch, int height) {
  const __m128i flag = Sse2::Set16(kRow16Flag);
  EachRow16(
      dst, width, pitch, height, [flag](__m128i v) { return Sse2::Or(v, flag); },
      [](uint32_t v) { return v | kRow16Flag; });
}

void ClearFlag16MMX(void* dst, int width, int pitch, int height) {
  const __m128i colour = Sse2::Set16(kRow16Colour);
  EachRow16(
      dst, width, pitch, height, [colour](__m128i v) { return Sse2::And(v, colour); },
      [](uint32_t v) { return v & kRow16Colour; });
}

// Calls Whiten directly, without Run's level test, so a level below 32 acts as 32 instead of
// darkening. Level 48 weighs the source by 16: a channel of 10 becomes (10 * 16 + 31 * 16) >> 5 =
// 20.
#define SN_ROW16_DEFINE_WHITEN(name, policy)                                                                 \
  void name(void* dst, const void* src, const void* mask, int width, const BltParams* params, int dstPitch,  \
            int srcPitch, int maskPitch, int height) {                                                       \
    Row16VectorFamily::Whiten<policy>(dst, src, mask, width, params, dstPitch, srcPitch, maskPitch, height); \
  }
#else
using Row16VectorFamily = Row16Plain;

void Fill16MMX(void* dst, int width, int pitch, uint16_t value, int height) {
  Fill16(dst, width, pitch, value, height);
}
void SetFlag16MMX(void* dst, int width, int pitch, int height) { SetFlag16(dst, width, pitch, height); }
void ClearFlag16MMX(void* dst, int width, int pitch, int height) { ClearFlag16(dst, width, pitch, height); }

// The plain Bright covers every level.
#define SN_ROW16_DEFINE_WHITEN(name, policy)                                                                       \
  void name(void* dst, const void* src, const void* mask, int width, const BltParams* params, int dstPitch,        \
            int srcPitch, int maskPitch, int height) {                                                             \
    Row16Plain::Run<BlitOp::Bright, policy>(dst, src, mask, width, params, dstPitch, srcPitch, maskPitch, height); \
  }
#endif

// The whiten routines that follow have no table slot; the table's Bright entries reach the same
// result through Run when the level is above 32.
SN_ROW16_DEFINE_ALL(Row16VectorFamily, MMX)
SN_ROW16_DEFINE_WHITEN(Row16WhitenMMX, 0)
SN_ROW16_DEFINE_WHITEN(Row16WhitenFlagClrMMX, 1)
SN_ROW16_DEFINE_WHITEN(Row16WhitenFlagSetMMX, 2)
SN_ROW16_DEFINE_WHITEN(Row16WhitenFlagInvMMX, 3)
#undef SN_ROW16_DEFINE_WHITEN

constexpr Row16Table RowOps16SSE2 = SN_ROW16_TABLE(MMX);
