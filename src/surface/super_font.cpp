/*
 * Draws characters either straight onto the target or smoothed from a glyph four times as large.
 * SetFont makes the font pair and the scratch bitmap; BeginDraw picks font and DC holder for the
 * mode, DrawChar cuts the cell and draws, and EndDraw gives the DC back. In the smooth path
 * Coverage looks to its last answer, then the shared cache, then a fresh rendering, and
 * BlendGlyphCoverage mixes the result into the pixels. A context keeps raw pointers to the font
 * and bitmap, so it must not stay open across SetFont.
 */
#include "surface/super_font.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "surface/dib.h"
#include "surface/glyph_coverage.h"
#include "surface/glyph_draw.h"
#include "surface/surface.h"

namespace {

// A null answer from the second try is passed on; DrawChar then draws nothing, as the context has
// no font. The fallback name goes into a copy, so the caller's description keeps the face it asked
// for.
std::unique_ptr<Font> MakeFont(SuperFont::FontFactory factory, const LogFont& d) {
  if (auto font = factory(d)) return font;
  LogFont fallback = d;
  SetFaceName(fallback, "ＭＳ ゴシック");
  return factory(fallback);
}

// The coverage cache's key: where the fonts come from, the large font's description, the cell
// height and the code.
std::string CoverageKey(SuperFont::FontFactory factory, const LogFont& d, int32_t height, uint32_t code) {
  // Fields go in as raw bytes of fixed size and the name, the one part of varying length, comes
  // last, so different descriptions cannot run together into one key.
  std::string key;
  key.reserve(96);
  auto put = [&key](const void* p, size_t n) { key.append(static_cast<const char*>(p), n); };
  put(&factory, sizeof factory);
  for (int32_t v : {d.lfHeight, d.lfWidth, d.lfEscapement, d.lfOrientation, d.lfWeight, height}) put(&v, sizeof v);
  for (uint8_t v : {d.lfItalic, d.lfUnderline, d.lfStrikeOut, d.lfCharSet, d.lfOutPrecision, d.lfClipPrecision,
                    d.lfQuality, d.lfPitchAndFamily})
    put(&v, 1);
  put(&code, sizeof code);
  put(d.lfFaceName, strnlen(d.lfFaceName, sizeof d.lfFaceName));
  return key;
}

}  // namespace

SuperFont::SuperFont(FontFactory factory) : factory_(factory ? factory : CreateFontFromDescription) {
  logFont_.lfHeight = 16;
  logFont_.lfWeight = kFontWeightNormal;
  logFont_.lfCharSet = kDefaultCharSet;
  logFont_.lfPitchAndFamily = kFixedPitch;
  SetFaceName(logFont_, "ＭＳ 明朝");
}

SuperFont::~SuperFont() {
  if (scratch_) scratch_->ReleaseDC();
}

int SuperFont::Release() {
  if (refs_ == 0) return 0;
  if (--refs_ > 0) return refs_;
  delete this;
  return 0;
}

MemoryDC* SuperFont::SetFont(std::string_view face, int32_t height) {
  if (scratch_) {
    scratch_->ReleaseDC();
    scratch_.reset();
  }
  largeFont_.reset();
  font_.reset();
  last_.reset();
  lastFont_ = nullptr;
  SetFaceName(logFont_, std::string(face));  // face may be our own name field
  // A scratch bitmap needs at least one pixel.
  height = std::clamp<int32_t>(height, 1, 1024);
  logFont_.lfHeight = 4 * height;
  largeFont_ = MakeFont(factory_, logFont_);
  // The large font is made first so that lfHeight ends as the plain height, from which DrawChar
  // takes its cell size.
  logFont_.lfHeight = height;
  font_ = MakeFont(factory_, logFont_);
  auto scratch = std::make_unique<Dib>(8);
  // On failure the fonts stay set but scratch_ is null: mode 0 can still draw, while any other
  // mode finds no holder and draws nothing.
  if (!scratch->Create(4 * height, 4 * height)) return nullptr;
  MemoryDC* dc = scratch->GetDC();
  if (!dc) return nullptr;
  scratch_ = std::move(scratch);
  return dc;
}

void SuperFont::BeginDraw(SuperFontContext& context, Surface* target, int32_t mode) {
  context = SuperFontContext{};
  context.mode = mode;
  context.target = target;
  Dib* holder = mode ? scratch_.get() : static_cast<Dib*>(target);
  if (holder && holder->GetDC()) context.held = holder;
  context.font = mode ? largeFont_.get() : font_.get();
}

void SuperFont::EndDraw(SuperFontContext& context) {
  if (context.held) context.held->ReleaseDC();
  context.held = nullptr;
  context.font = nullptr;
}

void SuperFont::DrawChar(SuperFontContext& context, int32_t x, int32_t y, uint32_t code, uint32_t colour, Rect* out) {
  if (out) *out = Rect{};
  Surface* target = context.target;
  if (!target || !context.held || !context.font) return;
  bool twoByte = code >= 0x100;
  int32_t h = logFont_.lfHeight, w = twoByte ? h : h / 2;
  Rect cell = IntersectRect({x, y, x + w, y + h}, target->Bounds());
  if (cell.IsEmpty()) return;
  // High byte first: 0x82A0 becomes 0x82, 0xA0. For a one-byte code the second byte lies outside
  // the view.
  char bytes[2] = {static_cast<char>(twoByte ? code >> 8 : code), static_cast<char>(code)};
  std::string_view text(bytes, twoByte ? 2 : 1);
  if (context.mode) {
    if (!scratch_ || target->GetBpp() != 32) return;
    std::shared_ptr<const GlyphCoverage> coverage = Coverage(*context.font, code, w, h, text);
    // Only the part of the glyph's box inside the cut cell is blended.
    const Rect& glyph = coverage->box;
    const Rect box = IntersectRect({x + glyph.left, y + glyph.top, x + glyph.right, y + glyph.bottom}, cell);
    if (!box.IsEmpty()) {
      // The offset skips coverage cut off at the top and left: with x = -3 and glyph.left = 1 the
      // glyph starts at -2, box.left is 0, and 0 + 3 - 1 = 2 columns are skipped.
      BlendGlyphCoverage(colour, box.Height(), target->PixelAddress(box.left, box.top), target->GetPitch(),
                         &coverage->values[0] + (box.top - y - glyph.top) * glyph.Width() + (box.left - x - glyph.left),
                         glyph.Width(), box.Width(), context.mode - 1);
    }
  } else {
    TextOut(DibPixels(*target), *context.font, cell.left, cell.top, text, colour);
  }
  if (out) *out = cell;
}

std::shared_ptr<const GlyphCoverage> SuperFont::Coverage(Font& font, uint32_t code, int32_t w, int32_t h,
                                                         std::string_view text) {
  // The passes of one character ask for the same glyph one after the other.
  if (last_ && lastCode_ == code && lastFont_ == &font) return last_;
  // w is not in the key because DrawChar derives it from code and h.
  const std::string key = CoverageKey(factory_, font.Description(), h, code);
  std::shared_ptr<const GlyphCoverage> coverage = FindGlyphCoverage(key);
  if (!coverage) {
    // The glyph as the scratch bitmap would hold it, one bit a pixel: ink (15) where set.
    MonoPlane plane{nullptr, scratch_->GetWidth(), scratch_->GetRows()};
    plane_.assign(static_cast<size_t>(plane.WordsPerRow()) * static_cast<size_t>(plane.height), 0);
    // Set after assign, which may move the vector's storage.
    plane.words = plane_.data();
    TextOut(plane, font, 0, 0, text);
    coverage = std::make_shared<const GlyphCoverage>(ReduceMonoPlane4x(plane, w, h));
    StoreGlyphCoverage(key, coverage);
  }
  last_ = coverage;
  lastCode_ = code;
  // Comparing by address works because SetFont clears last_ when it replaces the fonts.
  lastFont_ = &font;
  return coverage;
}

void SuperFont::DrawCharOnce(Surface* target, int32_t x, int32_t y, uint32_t code, uint32_t colour, int32_t mode,
                             Rect* out) {
  SuperFontContext context;
  BeginDraw(context, target, mode);
  DrawChar(context, x, y, code, colour, out);
  EndDraw(context);
}

void DownsampleGlyph4x(uint32_t colour, int32_t rows, uint8_t* target, ptrdiff_t targetPitch, const uint8_t* scratch,
                       ptrdiff_t scratchPitch, int32_t columns, int32_t variant) {
  const uint32_t channel[3] = {colour >> 16 & 0xFF, colour >> 8 & 0xFF, colour & 0xFF};  // blue, green, red
  for (int32_t r = 0; r < rows; ++r, target += targetPitch, scratch += 4 * scratchPitch) {
    uint8_t* p = target;
    for (int32_t c = 0; c < columns; ++c, p += 4) {
      uint32_t words[4];
      for (int k = 0; k < 4; ++k) std::memcpy(&words[k], scratch + k * scratchPitch + 4 * c, 4);
      if ((words[0] | words[1] | words[2] | words[3]) == 0) continue;  // most blocks are background
      uint32_t b = 0;
      for (uint32_t word : words) b += (word & 0xFF) + (word >> 8 & 0xFF) + (word >> 16 & 0xFF) + (word >> 24);
      b = std::min<uint32_t>(b, 255);  // glyph pixels of 15 sum to at most 240
      uint32_t t = p[3];
      // With variant 0, a clear pixel (T = 255) and b = 240 give g = 255, so the invisible old
      // colour does not bleed in; an opaque pixel (T = 0) gives g = 240 and keeps 15/255 of its
      // colour.
      uint32_t g = variant == 0 ? std::min<uint32_t>(255, b + t) : b;
      for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>((channel[i] * g + p[i] * (255 - g)) / 255);
      uint32_t alpha = 255 - t;
      // The coverage is laid over the pixel's own opacity: b = 240 on a clear pixel gives T = 255
      // - 240 = 15, and on an opaque one T stays 0.
      p[3] = static_cast<uint8_t>(255 - (255 * b + alpha * (255 - b)) / 255);
    }
  }
}
