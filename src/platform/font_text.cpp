// Mono text and scrolling on pixel memory, the stand-ins for the drawing calls of a device context.
#include <algorithm>
#include <cstring>

#include "platform/font.h"
#include "platform/sjis.h"

namespace {

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
  PixelRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
  if (r.left >= r.right || r.top >= r.bottom) return {};
  return r;
}

uint8_t* Pixel(const PixelView& v, int x, int y) {
  return v.top + static_cast<ptrdiff_t>(y) * v.pitch + static_cast<ptrdiff_t>(x) * (v.bpp / 8);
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

void TextOut(PixelView view, Font& font, int x, int y, std::string_view text, uint32_t colour, const PixelRect* clip) {
  if (!view.top || (view.bpp != 8 && view.bpp != 16 && view.bpp != 32)) return;
  PixelRect bounds{0, 0, view.width, view.height};
  if (clip) bounds = Intersect(bounds, *clip);
  if (bounds.left >= bounds.right) return;
  uint8_t red = colour & 0xFF, green = colour >> 8 & 0xFF, blue = colour >> 16 & 0xFF;
  uint16_t value16 = static_cast<uint16_t>((red >> 3) << 10 | (green >> 3) << 5 | blue >> 3);
  uint8_t grey = static_cast<uint8_t>((red + green + blue + 1) / 3);
  int baseline = y + font.Metrics().tmAscent;
  int pen = x;
  for (size_t i = 0; i < text.size();) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    unsigned code = lead;
    if (IsSjisLeadByte(lead)) {
      if (i + 1 >= text.size()) break;
      code = lead << 8 | static_cast<unsigned char>(text[i + 1]);
      i += 2;
    } else {
      ++i;
    }
    const MonoGlyph* g = font.Mono(code);
    if (!g) continue;
    int left = pen + g->left, top = baseline - g->top;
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
  }
}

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
  if (dy <= 0) {
    for (int row = dest.top; row < dest.bottom; ++row) copyRow(row);
  } else {
    for (int row = dest.bottom - 1; row >= dest.top; --row) copyRow(row);
  }
}
