// The reduced coverage of supersampled glyphs: one byte per target pixel of a character's cell (the
// sum of its 4 x 4 scratch block, at most 255), kept per font, size and code so that the passes of
// a character and its later appearances skip the 4x drawing and the reduction.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/rect.h"

struct GlyphCoverage {
  Rect box;                     // the pixels with coverage, in cell coordinates (empty: none)
  std::vector<uint8_t> values;  // box.Width() x box.Height(), row by row
  uint8_t At(int32_t x, int32_t y) const {
    return values[static_cast<size_t>(y - box.top) * static_cast<size_t>(box.Width()) +
                  static_cast<size_t>(x - box.left)];
  }
};

// Reduces a 4x scratch glyph to the coverage of a cell of width x height target pixels.
GlyphCoverage ReduceGlyph4x(const uint8_t* scratch, ptrdiff_t scratchPitch, int32_t width, int32_t height);
// The same reduction of a 4x glyph held as set pixels of a plane, each worth the scratch's ink of 15
// (so a block sums to 15 times its set pixels). The plane must hold 4 x width by 4 x height pixels;
// a smaller one gives no coverage.
GlyphCoverage ReduceMonoPlane4x(const MonoPlane& plane, int32_t width, int32_t height);

// The cached coverage for key, or null; Store keeps one (the cache is emptied as a whole when it
// grows past its bound). An entry handed out stays valid while it is held.
std::shared_ptr<const GlyphCoverage> FindGlyphCoverage(const std::string& key);
void StoreGlyphCoverage(const std::string& key, std::shared_ptr<const GlyphCoverage> coverage);
void ClearGlyphCoverageCache();

// Blends coverage rows into 32-bit pixels exactly as DownsampleGlyph4x does for the same sums:
// pixels with coverage 0 are left alone; variant 0 mixes by min(255, b + T), any other by b. Runs
// the widest of GlyphCoverageBlends.
void BlendGlyphCoverage(uint32_t colour, int32_t rows, uint8_t* target, ptrdiff_t targetPitch, const uint8_t* coverage,
                        ptrdiff_t coveragePitch, int32_t columns, int32_t variant);

// One form of that blend.
using GlyphCoverageBlend = void (*)(uint32_t colour, int32_t rows, uint8_t* target, ptrdiff_t targetPitch,
                                    const uint8_t* coverage, ptrdiff_t coveragePitch, int32_t columns, int32_t variant);
// Every form this processor runs, the one BlendGlyphCoverage uses first, so tests can hold each to
// the same results.
std::vector<GlyphCoverageBlend> GlyphCoverageBlends();
// The AVX2 form, or null where the processor lacks AVX2.
GlyphCoverageBlend GlyphCoverageBlendAvx2();
