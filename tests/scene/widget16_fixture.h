// Shared set-up of the 16-bit widget tests: a font whose glyphs are known bit patterns, a screen
// whose back surface is 16-bit, and pixel helpers.
#pragma once
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "platform/font.h"
#include "scene/screen.h"
#include "scene/transform_group.h"
#include "scene/widget_resources.h"
#include "surface/surface.h"
#include "text_fixture.h"

// Every glyph is a 5 x 7 box two rows below the cell top, its on pixels a pattern of the code.
class PatternFont : public Font {
 public:
  static constexpr int kAscent = 12, kTop = 10, kLeft = 1, kWidth = 5, kRows = 7;
  PatternFont() : Font(Describe()) {}
  static LogFont Describe() {
    LogFont d;
    d.lfHeight = 16;
    return d;
  }
  TextMetrics Metrics() const override {
    TextMetrics m;
    m.tmAscent = kAscent;
    m.tmHeight = 16;
    return m;
  }
  // Whether the glyph of code has its pixel at (column, row) of the box.
  static bool On(unsigned code, int column, int row) {
    const uint64_t bits = (uint64_t{code} * 0x9E3779B97F4A7C15ull) >> 20 | 1;
    return (bits >> (row * kWidth + column)) & 1;
  }
  const MonoGlyph* Mono(unsigned code) override {
    MonoGlyph& g = glyphs_[code];
    g.width = kWidth;
    g.rows = kRows;
    g.left = kLeft;
    g.top = kTop;
    g.advance = 8;
    g.mask.assign(kWidth * kRows, 0);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kWidth; ++c) g.mask[size_t(r * kWidth + c)] = On(code, c, r);
    return &g;
  }
  uint32_t OutlineGray8(unsigned, GlyphMetrics& m, uint8_t*, uint32_t) override {
    m = GlyphMetrics{1, 1, 0, 0, 0, 0};
    return 0;
  }

 private:
  std::map<unsigned, MonoGlyph> glyphs_;
};

inline uint16_t Pixel16(const Surface& s, int x, int y) {
  uint16_t p;
  std::memcpy(&p, s.PixelAddress(x, y), 2);
  return p;
}
inline std::vector<uint16_t> Pixels16(const Surface& s) {
  std::vector<uint16_t> px;
  for (int y = 0; y < s.GetRows(); ++y)
    for (int x = 0; x < s.GetWidth(); ++x) px.push_back(Pixel16(s, x, y));
  return px;
}
inline void SetPixel16(Surface& s, int x, int y, uint16_t p) { std::memcpy(s.PixelAddress(x, y), &p, 2); }

// A screen drawing into a 16-bit back surface; each Draw renders the collected rectangles and commits.
class Screen16 : public Screen {
 public:
  Screen16() : Screen(nullptr, nullptr) {}
  void SetSize(int32_t width, int32_t height) override {
    SetBackSurface(CreateSurface(16));
    Screen::SetSize(width, height);
  }
  void Draw(DrawContext* context) override {
    DrawContext copy = *context;
    copy.target = back_;
    Render(nullptr, 0, &copy, 0);
    HandleMessage(Msg::CommitDirty, 0, 0);
    ResetList();
  }
};

class Widget16Test : public TextTest {
 protected:
  static constexpr int kScreenW = 80, kScreenH = 64;

  void SetUp() override {
    TextTest::SetUp();
    DefaultFont = &pattern_;
    root_ = new TransformGroup;
    screen_ = new Screen16;
    screen_->SetSize(kScreenW, kScreenH);
    root_->AddChild(screen_);
  }
  void TearDown() override {
    root_->Destroy();
    TextTest::TearDown();
  }
  void Frame() {
    DrawContext context;
    root_->Draw(&context);
  }
  uint16_t Shown(int x, int y) const { return Pixel16(*screen_->BackSurface(), x, y); }

  PatternFont pattern_;
  TransformGroup* root_ = nullptr;
  Screen16* screen_ = nullptr;
};
