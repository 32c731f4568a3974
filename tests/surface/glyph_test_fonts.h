// Fonts with known glyphs, so tests pin layout and blending independent of the installed fonts, and
// the pixel helpers of the glyph tests.
#pragma once
#include <cstring>
#include <ostream>
#include <vector>

#include "platform/font.h"
#include "surface/surface32.h"

// A 32-bit pixel's bytes.
struct Bgrt {
  uint8_t b, g, r, t;
  friend bool operator==(const Bgrt&, const Bgrt&) = default;
};
inline std::ostream& operator<<(std::ostream& os, const Bgrt& p) {
  return os << int(p.b) << "," << int(p.g) << "," << int(p.r) << "," << int(p.t);
}

inline Bgrt At(Surface& s, int x, int y) {
  Bgrt p;
  std::memcpy(&p, s.PixelAddress(x, y), 4);
  return p;
}

// A surface of w x h pixels, all transparent black.
struct ClearSurface : Surface32 {
  ClearSurface(int32_t w, int32_t h) {
    Create(w, h);
    FillRect(nullptr, 0, 0);
    SetDirtyRect({});
  }
};

// Every mono glyph is one pixel at the cell's top-left; every grey glyph is the box set by
// SetGray (levels row by row) with its top at the ascent.
class DotFont : public Font {
 public:
  explicit DotFont(int32_t height = 16, int32_t ascent = 12) : Font(Describe(height)), ascent_(ascent) {
    dot_.width = dot_.rows = 1;
    dot_.top = ascent;
    dot_.advance = 1;
    dot_.mask = {1};
  }
  static LogFont Describe(int32_t height) {
    LogFont d;
    d.lfHeight = height;
    return d;
  }
  TextMetrics Metrics() const override {
    TextMetrics m;
    m.tmAscent = ascent_;
    m.tmHeight = Description().lfHeight;
    return m;
  }
  const MonoGlyph* Mono(unsigned) override { return &dot_; }
  void SetGray(uint32_t width, uint32_t rows, std::vector<uint8_t> levels, int32_t originY) {
    grayWidth_ = width;
    grayRows_ = rows;
    gray_ = std::move(levels);
    originY_ = originY;
  }
  uint32_t OutlineGray8(unsigned, GlyphMetrics& m, uint8_t* buffer, uint32_t size) override {
    m = GlyphMetrics{grayWidth_, grayRows_, 0, originY_, 0, 0};
    uint32_t pitch = (grayWidth_ + 3) & ~3u, needed = pitch * grayRows_;
    if (buffer && size >= needed)
      for (uint32_t r = 0; r < grayRows_; ++r)
        std::memcpy(buffer + r * pitch, gray_.data() + r * grayWidth_, grayWidth_);
    return needed;
  }

 private:
  int32_t ascent_;
  MonoGlyph dot_;
  uint32_t grayWidth_ = 1, grayRows_ = 1;
  int32_t originY_ = 0;
  std::vector<uint8_t> gray_ = {0};
};
