// Mono text and scrolling on pixel memory, the stand-ins for the drawing calls of a device context.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/font.h"
#include "platform/sjis.h"

namespace {

// An empty overlap comes back as all zeros, so callers need to test only one axis to detect it.
PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
  PixelRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
  if (r.left >= r.right || r.top >= r.bottom) return {};
  return r;
}

// The offsets are signed, so a bottom-up view with a negative pitch works as well.
uint8_t* Pixel(const PixelView& v, int x, int y) {
  return v.top + static_cast<ptrdiff_t>(y) * v.pitch + static_cast<ptrdiff_t>(x) * (v.bpp / 8);
}

// Calls draw(code) for each character of CP932 text; a lone lead byte before the end stops the walk.
template <typename Draw>
void ForEachCode(std::string_view text, Draw draw) {
  for (size_t i = 0; i < text.size();) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    unsigned code = lead;
    if (IsSjisLeadByte(lead)) {
      if (i + 1 >= text.size()) break;
      // The lead byte goes into the high half: bytes 0x82 0xA0 are passed on as 0x82A0.
      code = lead << 8 | static_cast<unsigned char>(text[i + 1]);
      i += 2;
    } else {
      ++i;
    }
    draw(code);
  }
}

// Sixty-four pixels of a plane row with the first at bit 63, ORed in at pixel x (possibly negative).
inline void SetWord(uint64_t* row, int words, int64_t x, uint64_t v) {
  // With x = -3, w is -1 and s is 61: the first word falls outside the row, and row[0] receives v
  // << 3, which drops the three pixels left of the edge.
  const int64_t w = x >> 6;  // floor
  const int s = static_cast<int>(x & 63);
  if (w >= 0 && w < words) row[w] |= v >> s;
  // With s at 0 the shift would be by 64, which is undefined, and nothing spills over anyway.
  if (s != 0 && w + 1 >= 0 && w + 1 < words) row[w + 1] |= v << (64 - s);
}

}  // namespace

void SetFaceName(LogFont& font, std::string_view face) {
  SjisCopyBounded(font.lfFaceName, sizeof font.lfFaceName, face);
}

std::unique_ptr<Font> CreateGothicFont(int height) {
  LogFont d;
  d.lfHeight = height;
  d.lfWeight = kFontWeightNormal;
  d.lfCharSet = kDefaultCharSet;
  d.lfQuality = kAntialiasedQuality;
  d.lfPitchAndFamily = kFixedPitch;
  SetFaceName(d, "ＭＳ ゴシック");
  return CreateFontFromDescription(d);
}

// Pixels are only ORed in, so what the plane already holds stays set. The source has one bit per
// pixel, most significant bit first, and is clipped to the plane on all four sides.
void SetMonoPixels(MonoPlane& plane, int x, int y, const uint8_t* top, ptrdiff_t pitch, int width, int rows) {
  // The sum is taken in 64 bits so that a large x cannot overflow.
  if (!plane.words || width <= 0 || rows <= 0 || x >= plane.width || int64_t{x} + width <= 0) return;
  const int words = plane.WordsPerRow();
  const int bytes = (width + 7) / 8;
  // Eight-byte loads may read past a row into the bitmap's next row or padding, never past its end.
  const uint8_t* end = (pitch >= 0 ? top + (rows - 1) * pitch : top) + bytes;
  // Keeps the pixels of the last word that lie inside the plane: a width of 100 uses 36 bits of
  // it, so the mask is all ones shifted left by 28.
  const uint64_t lastMask = plane.width % 64 ? ~uint64_t{0} << (64 - plane.width % 64) : ~uint64_t{0};
  // Rows above or below the plane are skipped: y = -2 starts at source row 2.
  const int first = std::max(0, -y), last = static_cast<int>(std::min<int64_t>(rows, int64_t{plane.height} - y));
  for (int r = first; r < last; ++r) {
    const uint8_t* src = top + r * pitch;
    uint64_t* row = plane.words + static_cast<size_t>(y + r) * static_cast<size_t>(words);
    for (int j = 0; j < bytes; j += 8) {
      uint64_t v = 0;
      if (end - (src + j) >= 8) {
        std::memcpy(&v, src + j, 8);
        v = __builtin_bswap64(v);  // the first byte's pixels become the top bits
      } else {
        // Near the end of the bitmap the bytes are gathered singly. Fewer than eight remain in the
        // row here, so the shift stays in range.
        for (int k = 0; k < bytes - j; ++k) v |= uint64_t{src[j + k]} << (56 - 8 * k);
      }
      const int valid = width - 8 * j;
      // Drops row padding and bytes of the next row that the load picked up. For width 70 the
      // second word has valid = 6 and keeps its top six bits. valid is at least 1, so the shift
      // never reaches 64.
      if (valid < 64) v &= ~uint64_t{0} << (64 - valid);
      SetWord(row, words, int64_t{x} + 8 * j, v);
    }
    // SetWord checks word bounds only, so bits past the plane's width are cleared here.
    row[words - 1] &= lastMask;
  }
}

// Packs one byte per pixel into rows of whole bytes, first pixel in the top bit. A threshold of 1
// suits 0/1 masks, 128 suits grey coverage.
std::vector<uint8_t> PackMonoRows(const uint8_t* top, ptrdiff_t pitch, int width, int rows, uint8_t threshold) {
  if (width <= 0 || rows <= 0) return {};
  const size_t bytes = static_cast<size_t>(width + 7) / 8;
  std::vector<uint8_t> packed(bytes * static_cast<size_t>(rows));
  for (int row = 0; row < rows; ++row) {
    const uint8_t* src = top + row * pitch;
    for (int col = 0; col < width; ++col)
      if (src[col] >= threshold)
        packed[static_cast<size_t>(row) * bytes + static_cast<size_t>(col) / 8] |=
            static_cast<uint8_t>(0x80 >> (col % 8));
  }
  return packed;
}

// Goes through the glyph that Mono returns. On failure advance is left untouched.
bool Font::DrawMono(unsigned code, MonoPlane& plane, int penX, int baseline, int& advance) {
  const MonoGlyph* g = Mono(code);
  if (!g) return false;
  const std::vector<uint8_t> packed = PackMonoRows(g->mask.data(), g->width, g->width, g->rows, 1);
  // g->top counts upward from the baseline while plane rows count downward, hence the subtraction.
  // An empty glyph returns early inside SetMonoPixels.
  SetMonoPixels(plane, penX + g->left, baseline - g->top, packed.data(), (g->width + 7) / 8, g->width, g->rows);
  advance = g->advance;
  return true;
}

void TextOut(PixelView view, Font& font, int x, int y, std::string_view text, uint32_t colour, const PixelRect* clip) {
  if (!view.top || (view.bpp != 8 && view.bpp != 16 && view.bpp != 32)) return;
  PixelRect bounds{0, 0, view.width, view.height};
  if (clip) bounds = Intersect(bounds, *clip);
  if (bounds.left >= bounds.right) return;
  uint8_t red = colour & 0xFF, green = colour >> 8 & 0xFF, blue = colour >> 16 & 0xFF;
  // Five bits per channel with red highest: pure red becomes 31 << 10, or 0x7C00.
  uint16_t value16 = static_cast<uint16_t>((red >> 3) << 10 | (green >> 3) << 5 | blue >> 3);
  // Eight-bit views get the rounded mean of the channels: pure red gives 256 / 3 = 85.
  uint8_t grey = static_cast<uint8_t>((red + green + blue + 1) / 3);
  int baseline = y + font.Metrics().tmAscent;
  int pen = x;
  ForEachCode(text, [&](unsigned code) {
    const MonoGlyph* g = font.Mono(code);
    // A character without a glyph draws nothing and does not move the pen.
    if (!g) return;
    int left = pen + g->left, top = baseline - g->top;
    // A glyph wholly outside the bounds gives a zero box, so the row loop does not run, but the
    // pen still advances below.
    PixelRect box = Intersect(bounds, {left, top, left + g->width, top + g->rows});
    for (int row = box.top; row < box.bottom; ++row) {
      const uint8_t* mask = g->mask.data() + static_cast<size_t>(row - top) * g->width + (box.left - left);
      uint8_t* p = Pixel(view, box.left, row);
      int n = box.right - box.left;
      if (view.bpp == 8) {
        for (int i = 0; i < n; ++i) p[i] = mask[i] ? grey : p[i];
      } else if (view.bpp == 16) {
        for (int i = 0; i < n; ++i)
          if (mask[i]) std::memcpy(p + 2 * i, &value16, 2);
      } else {
        for (int i = 0; i < n; ++i)
          if (mask[i]) p[4 * i] = blue, p[4 * i + 1] = green, p[4 * i + 2] = red, p[4 * i + 3] = 0;
      }
    }
    pen += g->advance;
  });
}

void TextOut(MonoPlane& plane, Font& font, int x, int y, std::string_view text) {
  if (!plane.words) return;
  int baseline = y + font.Metrics().tmAscent;
  int pen = x;
  ForEachCode(text, [&](unsigned code) {
    int advance = 0;
    if (font.DrawMono(code, plane, pen, baseline, advance)) pen += advance;
  });
}

// Moves the part of area that lands inside clip and the view. Pixels uncovered by the move keep
// their old contents.
void ScrollPixels(PixelView view, int dx, int dy, const PixelRect& area, const PixelRect& clip) {
  if (!view.top || view.bpp % 8 != 0 || view.bpp == 0) return;
  PixelRect source = Intersect(area, {0, 0, view.width, view.height});
  if (source.left >= source.right) return;
  PixelRect moved{source.left + dx, source.top + dy, source.right + dx, source.bottom + dy};
  PixelRect dest = Intersect(Intersect(moved, clip), {0, 0, view.width, view.height});
  if (dest.left >= dest.right) return;
  size_t bytes = static_cast<size_t>(dest.right - dest.left) * (view.bpp / 8);
  auto copyRow = [&](int row) {
    std::memmove(Pixel(view, dest.left, row), Pixel(view, dest.left - dx, row - dy), bytes);
  };
  // Source and destination rows may overlap, so each row must be read before it is overwritten.
  // With dy = 2, row 5 comes from row 3, so the copy runs from the bottom up. Overlap within a
  // row, when dy is 0, is left to memmove.
  if (dy <= 0) {
    for (int row = dest.top; row < dest.bottom; ++row) copyRow(row);
  } else {
    for (int row = dest.bottom - 1; row >= dest.top; --row) copyRow(row);
  }
}
