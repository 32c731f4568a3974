// Smooth glyphs for 32-bit surfaces: each glyph is drawn at four times the size into an 8-bit
// scratch bitmap, and every 4 x 4 block of it becomes the coverage of one target pixel.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/font.h"
#include "platform/rect.h"

class Dib;
struct GlyphCoverage;
class MemoryDC;
class Surface;

// An open drawing context (filled by SuperFont::BeginDraw).
struct SuperFontContext {
  int32_t mode = 0;  // non-zero: supersampled; 0: direct text on the target
  Surface* target = nullptr;
  Dib* held = nullptr;   // whose DC the context holds: the scratch bitmap or the target
  Font* font = nullptr;  // the font the context draws with
};

class SuperFont {
 public:
  // Where the fonts come from; tests hand in fonts with known glyphs.
  using FontFactory = std::unique_ptr<Font> (*)(const LogFont&);

  explicit SuperFont(FontFactory factory = CreateFontFromDescription);
  SuperFont(const SuperFont&) = delete;
  SuperFont& operator=(const SuperFont&) = delete;

  // Makes the fonts at height and 4 x height and a (4 x height)-square scratch bitmap, whose DC it
  // answers and keeps open. A face that gives no font falls back to the default face.
  MemoryDC* SetFont(std::string_view face, int32_t height);
  void BeginDraw(SuperFontContext& context, Surface* target, int32_t mode);
  void EndDraw(SuperFontContext& context);
  // Draws a character's cell (height tall, as wide for a two-byte character, half for a one-byte
  // one) at (x, y) cut to the target; out receives the target pixels touched (all zero for none).
  void DrawChar(SuperFontContext& context, int32_t x, int32_t y, uint32_t code, uint32_t colour, Rect* out);
  void DrawCharOnce(Surface* target, int32_t x, int32_t y, uint32_t code, uint32_t colour, int32_t mode, Rect* out);

  int AddRef() { return ++refs_; }
  // Destroys the object at 0; a count already 0 is left alone.
  int Release();

  const LogFont& Description() const { return logFont_; }
  Dib* Scratch() const { return scratch_.get(); }

 private:
  ~SuperFont();

  LogFont logFont_;
  std::unique_ptr<Dib> scratch_;
  std::unique_ptr<Font> font_;
  std::unique_ptr<Font> largeFont_;
  int refs_ = 1;
  FontFactory factory_;
  // The reduced coverage of a code in the large font: from the cache, else drawn in the scratch
  // bitmap, reduced and cached.
  std::shared_ptr<const GlyphCoverage> Coverage(Font& font, uint32_t code, int32_t w, int32_t h, std::string_view text);
  // The 4x glyph being reduced, one bit a scratch pixel.
  std::vector<uint64_t> plane_;
  // The coverage last answered (none after SetFont).
  std::shared_ptr<const GlyphCoverage> last_;
  uint32_t lastCode_ = 0;
  const Font* lastFont_ = nullptr;
};

// Forgets the reduced coverage of every glyph (kept per font, size and code).
void ClearGlyphCoverageCache();

// Blends a 4x glyph into 32-bit pixels: target pixel (c, r) takes the sum b of the 4 x 4 scratch
// bytes at (4c, 4r). variant 0 (drawing mode 1) mixes by min(255, b + T), so a clear pixel takes the
// colour and carries the coverage in its opacity; any other variant mixes by b.
void DownsampleGlyph4x(uint32_t colour, int32_t rows, uint8_t* target, ptrdiff_t targetPitch, const uint8_t* scratch,
                       ptrdiff_t scratchPitch, int32_t columns, int32_t variant);
