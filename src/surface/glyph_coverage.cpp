/*
 * Turns glyphs drawn at four times their size into one coverage byte per target pixel, caches the
 * results and blends them into 32-bit pixels. Both reductions give a box trimmed to the inked
 * pixels plus its bytes, one from a scratch of byte samples, the other from a plane of single
 * bits. Finding, storing and clearing share one cache, one lock and one byte total. Blending goes
 * through a form picked once per process, and the forms have to agree exactly because the
 * processor decides which one runs. A pixel's fourth byte, T, is transparency: 255 minus the
 * opacity.
 */
#include "surface/glyph_coverage.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>

#include "surface/glyph_coverage_rows.h"
#endif

namespace {

// The cache is emptied as a whole when its coverage grows past this many bytes.
constexpr size_t kCoverageCacheLimit = size_t{16} << 20;

struct CoverageCache {
  std::mutex lock;
  std::unordered_map<std::string, std::shared_ptr<const GlyphCoverage>> entries;
  // Running total of the sizes StoreGlyphCoverage counted; it must be reset whenever entries is
  // cleared.
  size_t bytes = 0;
};

CoverageCache& Cache() {
  // Never deleted, so the cache stays usable by code that runs during static destruction.
  static auto* cache = new CoverageCache;
  return *cache;
}

// x / 255 for x of 0..65025 (the largest sum of two products of bytes whose weights add up to 255).
inline uint32_t Div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// The colour mixes by g, the opacity by b alone. With variant 0, b 100 and T 200, g is 255, so the
// colour replaces the old one entirely, while the opacity goes from 55 to (25500 + 55 * 155) / 255
// = 133 and T becomes 122.
inline void BlendPixel(uint8_t* p, uint32_t b, const uint32_t channel[3], int32_t variant) {
  const uint32_t t = p[3];
  const uint32_t g = variant == 0 ? std::min<uint32_t>(255, b + t) : b;
  for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>(Div255(channel[i] * g + p[i] * (255 - g)));
  p[3] = static_cast<uint8_t>(255 - Div255(255 * b + (255 - t) * (255 - b)));
}

#if defined(__SSE2__)
// Four pixels at p with their coverage bytes (the four packed in cover, not all 0). Each 16-bit lane
// computes (c * w + o * (255 - w)) / 255: the colour lanes with c the colour, o the old channel and
// w the mixing weight; the T lane with c 255, o the old opacity and w the coverage, which gives the
// new opacity.
inline void BlendFour(uint8_t* p, uint32_t cover, __m128i colourWords, int32_t variant) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i w255 = _mm_set1_epi16(255);
  const __m128i tByte = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i b = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(cover)), zero), zero);
  __m128i g = b;
  // The 16-bit minimum serves for 32-bit lanes because b + T is at most 510: the low word stays
  // positive and the high word is 0.
  if (variant == 0) g = _mm_min_epi16(_mm_add_epi32(b, _mm_srli_epi32(px, 24)), _mm_set1_epi32(255));
  // Interleaving gg and gb below gives each pixel the word weights g, g, g, b, matching its bytes
  // blue, green, red, T.
  const __m128i gg = _mm_or_si128(g, _mm_slli_epi32(g, 16));
  const __m128i gb = _mm_or_si128(g, _mm_slli_epi32(b, 16));
  const __m128i flipped = _mm_xor_si128(px, tByte);  // T becomes the opacity
  auto mix = [&](__m128i o, __m128i w) {
    // The two weights add up to 255, so x is at most 65025 and the rounding terms bring it to
    // 65280 at most; nothing overflows an unsigned 16-bit lane. The shifts must be logical, as x
    // can have its top bit set.
    const __m128i x = _mm_add_epi16(_mm_mullo_epi16(colourWords, w), _mm_mullo_epi16(o, _mm_sub_epi16(w255, w)));
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
  };
  const __m128i lo = mix(_mm_unpacklo_epi8(flipped, zero), _mm_unpacklo_epi32(gg, gb));
  const __m128i hi = mix(_mm_unpackhi_epi8(flipped, zero), _mm_unpackhi_epi32(gg, gb));
  const __m128i blended = _mm_xor_si128(_mm_packus_epi16(lo, hi), tByte);
  // Pixels without coverage must get their old bytes back: with variant 0 a b of 0 still gives g =
  // T, which would tint a transparent pixel.
  const __m128i keep = _mm_cmpeq_epi32(b, zero);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                   _mm_or_si128(_mm_and_si128(keep, px), _mm_andnot_si128(keep, blended)));
}
#endif

}  // namespace

GlyphCoverage ReduceGlyph4x(const uint8_t* scratch, ptrdiff_t scratchPitch, int32_t width, int32_t height) {
  GlyphCoverage out;
  if (width <= 0 || height <= 0) return out;
  std::vector<uint8_t> sums(static_cast<size_t>(width) * static_cast<size_t>(height));
  // Starts inside out, left and top at their maximum and right and bottom at 0, so the first inked
  // block sets all four sides and a blank glyph leaves it empty.
  Rect box{width, height, 0, 0};
  // Each row of blocks: the four scratch rows summed column by column, then four columns a block.
  const size_t scratchColumns = 4 * static_cast<size_t>(width);
  std::vector<uint16_t> columns(scratchColumns);
  for (int32_t r = 0; r < height; ++r) {
    const uint8_t* s0 = scratch + 4 * r * scratchPitch;
    const uint8_t *s1 = s0 + scratchPitch, *s2 = s1 + scratchPitch, *s3 = s2 + scratchPitch;
    for (size_t i = 0; i < scratchColumns; ++i) columns[i] = static_cast<uint16_t>(s0[i] + s1[i] + s2[i] + s3[i]);
    for (int32_t c = 0; c < width; ++c) {
      const uint16_t* q = &columns[4 * static_cast<size_t>(c)];
      // Sixteen samples can add up to 4080, hence the clamp to 255 when the byte is stored.
      const uint32_t b = uint32_t{q[0]} + q[1] + q[2] + q[3];
      if (b == 0) continue;
      sums[static_cast<size_t>(r) * static_cast<size_t>(width) + static_cast<size_t>(c)] =
          static_cast<uint8_t>(std::min<uint32_t>(b, 255));
      box = Rect{std::min(box.left, c), std::min(box.top, r), std::max(box.right, c + 1), std::max(box.bottom, r + 1)};
    }
  }
  if (box.IsEmpty()) return out;
  out.box = box;
  out.values.resize(static_cast<size_t>(box.Width()) * static_cast<size_t>(box.Height()));
  for (int32_t r = box.top; r < box.bottom; ++r)
    std::memcpy(&out.values[static_cast<size_t>(r - box.top) * static_cast<size_t>(box.Width())],
                &sums[static_cast<size_t>(r) * static_cast<size_t>(width) + static_cast<size_t>(box.left)],
                static_cast<size_t>(box.Width()));
  return out;
}

GlyphCoverage ReduceMonoPlane4x(const MonoPlane& plane, int32_t width, int32_t height) {
  static_assert(std::endian::native == std::endian::little, "the block sums are stored as words");
  GlyphCoverage out;
  // Dividing the plane's size avoids overflow in 4 * width; a plane 43 pixels wide still serves a
  // cell of 10.
  if (width <= 0 || height <= 0 || !plane.words || plane.width / 4 < width || plane.height / 4 < height) return out;
  const size_t stride = static_cast<size_t>(plane.WordsPerRow());
  const int32_t columns = 4 * width, used = (columns + 63) / 64;  // the words holding the cell's columns
  // A width of 20 gives 80 columns in 2 words, and the mask keeps the top 16 bits of the second. A
  // full last word is handled apart because shifting by 64 is undefined.
  const uint64_t lastMask = columns % 64 ? ~uint64_t{0} << (64 - columns % 64) : ~uint64_t{0};
  // The box: the rows and columns of the cell with a set pixel, then in blocks.
  std::vector<uint64_t> columnBits(static_cast<size_t>(used));
  int32_t firstRow = -1, lastRow = -1;
  for (int32_t y = 0; y < 4 * height; ++y) {
    const uint64_t* row = plane.words + static_cast<size_t>(y) * stride;
    // The mask keeps set pixels to the right of the cell from widening the box.
    uint64_t any = row[used - 1] & lastMask;
    columnBits[static_cast<size_t>(used - 1)] |= any;
    for (int32_t k = 0; k < used - 1; ++k) {
      columnBits[static_cast<size_t>(k)] |= row[k];
      any |= row[k];
    }
    if (any) {
      if (firstRow < 0) firstRow = y;
      lastRow = y;
    }
  }
  if (firstRow < 0) return out;
  int32_t first = 0, last = used - 1;
  while (!columnBits[static_cast<size_t>(first)]) ++first;
  while (!columnBits[static_cast<size_t>(last)]) --last;
  // The leftmost pixel is a word's top bit, so leading zeros count from the left edge and trailing
  // zeros from the right. The loops above end because some row had a set pixel.
  const int32_t firstColumn = 64 * first + __builtin_clzll(columnBits[static_cast<size_t>(first)]);
  const int32_t lastColumn = 64 * last + 63 - __builtin_ctzll(columnBits[static_cast<size_t>(last)]);
  // Rounds outward to whole blocks: pixel columns 6 to 9 give blocks 1 and 2, so left 1 and right
  // 3.
  out.box = Rect{firstColumn / 4, firstRow / 4, lastColumn / 4 + 1, lastRow / 4 + 1};
  const size_t boxWidth = static_cast<size_t>(out.box.Width());
  out.values.resize(boxWidth * static_cast<size_t>(out.box.Height()));
  // Sixteen blocks a word: each nibble's pixel count, summed over the block's four rows, times 15.
  auto spread = [](uint64_t x) {  // bytes 0-3 to bytes 0, 2, 4, 6
    x &= 0xFFFFFFFFu;
    x = (x | x << 16) & 0x0000FFFF0000FFFFu;
    return (x | x << 8) & 0x00FF00FF00FF00FFu;
  };
  const int32_t firstWord = out.box.left / 16, lastWord = (out.box.right - 1) / 16;
  std::vector<uint8_t> sums(16 * static_cast<size_t>(lastWord - firstWord + 1));  // the blocks of those words
  // Whole words are reduced, then cut to the box. For left 18 and right 35 these are words 1 and
  // 2, 32 sums, of which the first 2 are skipped; blocks past the cell fall outside the copy.
  const size_t skip = static_cast<size_t>(out.box.left - 16 * firstWord);
  for (int32_t r = out.box.top; r < out.box.bottom; ++r) {
    const uint64_t* rows = plane.words + static_cast<size_t>(4 * r) * stride;
    for (int32_t k = firstWord; k <= lastWord; ++k) {
      uint64_t high = 0, low = 0;  // per byte: the counts of its high and its low nibble
      for (size_t i = 0; i < 4; ++i) {
        uint64_t v = rows[i * stride + static_cast<size_t>(k)];
        // Counts set bits within each pair, then within each nibble: 1101 becomes the pairs 2 and
        // 1, then 3.
        v -= v >> 1 & 0x5555555555555555u;
        v = (v & 0x3333333333333333u) + (v >> 2 & 0x3333333333333333u);
        high += v >> 4 & 0x0F0F0F0F0F0F0F0Fu;
        low += v & 0x0F0F0F0F0F0F0F0Fu;
      }
      // At most 16 a byte, so 15 times it stays in its byte. The leftmost block is the high nibble
      // of the top byte.
      high = __builtin_bswap64(high * 15);
      low = __builtin_bswap64(low * 15);
      // After the byte swap the leftmost blocks are in the lowest bytes, and on a little-endian
      // machine those are stored first. High nibbles go to the even bytes and low ones to the odd,
      // which restores left-to-right order.
      const uint64_t front = spread(high) | spread(low) << 8, back = spread(high >> 32) | spread(low >> 32) << 8;
      uint8_t* at = &sums[16 * static_cast<size_t>(k - firstWord)];
      std::memcpy(at, &front, 8);
      std::memcpy(at + 8, &back, 8);
    }
    std::memcpy(&out.values[static_cast<size_t>(r - out.box.top) * boxWidth], &sums[skip], boxWidth);
  }
  return out;
}

std::shared_ptr<const GlyphCoverage> FindGlyphCoverage(const std::string& key) {
  CoverageCache& cache = Cache();
  std::lock_guard guard(cache.lock);
  auto it = cache.entries.find(key);
  // The pointer is copied while the lock is held, so another thread emptying the cache cannot free
  // the coverage in between.
  return it == cache.entries.end() ? nullptr : it->second;
}

// The coverage must not be null. Its size is taken before the pointer is moved into the map. An
// entry larger than the limit is still kept, and the next store then empties the cache.
void StoreGlyphCoverage(const std::string& key, std::shared_ptr<const GlyphCoverage> coverage) {
  CoverageCache& cache = Cache();
  std::lock_guard guard(cache.lock);
  const size_t size = key.size() + coverage->values.size() + sizeof(GlyphCoverage);
  if (cache.bytes + size > kCoverageCacheLimit) {
    cache.entries.clear();
    cache.bytes = 0;
  }
  // A key already present keeps its first coverage, and the total must not grow for it.
  if (cache.entries.emplace(key, std::move(coverage)).second) cache.bytes += size;
}

void ClearGlyphCoverageCache() {
  CoverageCache& cache = Cache();
  std::lock_guard guard(cache.lock);
  cache.entries.clear();
  cache.bytes = 0;
}

namespace {

void BlendRowsPlain(uint32_t colour, int32_t rows, uint8_t* target, ptrdiff_t targetPitch, const uint8_t* coverage,
                    ptrdiff_t coveragePitch, int32_t columns, int32_t variant) {
  // Reordered to the pixel's byte order: colour 0x102030 has blue 0x10, green 0x20 and red 0x30.
  const uint32_t channel[3] = {colour >> 16 & 0xFF, colour >> 8 & 0xFF, colour & 0xFF};  // blue, green, red
  for (int32_t r = 0; r < rows; ++r, target += targetPitch, coverage += coveragePitch)
    for (int32_t c = 0; c < columns; ++c)
      if (coverage[c] != 0) BlendPixel(target + 4 * c, coverage[c], channel, variant);
}

#if defined(__SSE2__)
void BlendRowsSse2(uint32_t colour, int32_t rows, uint8_t* target, ptrdiff_t targetPitch, const uint8_t* coverage,
                   ptrdiff_t coveragePitch, int32_t columns, int32_t variant) {
  const short b = static_cast<short>(colour >> 16 & 0xFF), g = static_cast<short>(colour >> 8 & 0xFF),
              r = static_cast<short>(colour & 0xFF);
  // The 255 in each fourth lane is the source opacity, which BlendFour mixes by the coverage.
  const __m128i colourWords = _mm_setr_epi16(b, g, r, 255, b, g, r, 255);
  BlendCoverageRows<4, uint32_t>(
      colourWords, rows, target, targetPitch, coverage, coveragePitch, columns, variant,
      [](uint8_t* p, uint32_t cover, __m128i colour, int32_t v) { BlendFour(p, cover, colour, v); });
}
#endif

}  // namespace

std::vector<GlyphCoverageBlend> GlyphCoverageBlends() {
  std::vector<GlyphCoverageBlend> blends;
  if (GlyphCoverageBlend avx2 = GlyphCoverageBlendAvx2()) blends.push_back(avx2);
#if defined(__SSE2__)
  blends.push_back(BlendRowsSse2);
#endif
  // Needs no processor feature, so the list is never empty and front() below is valid.
  blends.push_back(BlendRowsPlain);
  return blends;
}

void BlendGlyphCoverage(uint32_t colour, int32_t rows, uint8_t* target, ptrdiff_t targetPitch, const uint8_t* coverage,
                        ptrdiff_t coveragePitch, int32_t columns, int32_t variant) {
  // The processor is asked on the first call only; the initialisation of a local static is
  // thread-safe.
  static const GlyphCoverageBlend blend = GlyphCoverageBlends().front();
  blend(colour, rows, target, targetPitch, coverage, coveragePitch, columns, variant);
}
