// Draws the demo game's pictures: the SYSTEM sheet with every cell the game uses at its place,
// layered backgrounds, two characters, the brand logo, the title sheet, the manual and the staff roll. Pictures are
// drawn with the engine's transparency byte (0 opaque, 255 clear) and saved as PNG files with ordinary alpha (255
// opaque), as the game's own data stores them: loading a 32-bit picture into a surface turns alpha back into
// transparency.
//
// demoart SYSTEMDIR SCRIPTDIR
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/sjis.h"

namespace {

constexpr uint8_t kOpaque = 0;
constexpr uint8_t kClear = 255;

struct Colour {
  uint8_t r, g, b;
};

Colour Mix(Colour a, Colour b, double t) {
  auto lerp = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
  return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b)};
}

// Blue, green, red, transparency: the engine's 32-bit pixel.
class Picture {
 public:
  Picture(int w, int h, uint8_t t) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 4) {
    for (size_t i = 3; i < px_.size(); i += 4) px_[i] = t;
  }
  int Width() const { return w_; }
  int Height() const { return h_; }

  void Set(int x, int y, Colour c, uint8_t t = kOpaque) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
    p[3] = t;
  }
  void Fill(int x0, int y0, int x1, int y1, Colour c, uint8_t t = kOpaque) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) Set(x, y, c, t);
  }
  void VerticalGradient(int x0, int y0, int x1, int y1, Colour top, Colour bottom) {
    for (int y = y0; y < y1; ++y) {
      Colour c = Mix(top, bottom, y1 - y0 > 1 ? double(y - y0) / (y1 - y0 - 1) : 0.0);
      for (int x = x0; x < x1; ++x) Set(x, y, c);
    }
  }
  void Disc(double cx, double cy, double r, Colour c) {
    for (int y = int(cy - r); y <= int(cy + r); ++y)
      for (int x = int(cx - r); x <= int(cx + r); ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) Set(x, y, c);
  }
  void Ellipse(double cx, double cy, double rx, double ry, Colour c) {
    for (int y = int(cy - ry); y <= int(cy + ry); ++y)
      for (int x = int(cx - rx); x <= int(cx + rx); ++x) {
        double dx = (x - cx) / rx, dy = (y - cy) / ry;
        if (dx * dx + dy * dy <= 1.0) Set(x, y, c);
      }
  }
  // A frame of the given thickness inside the rectangle.
  void Frame(int x0, int y0, int x1, int y1, int thick, Colour c) {
    Fill(x0, y0, x1, y0 + thick, c);
    Fill(x0, y1 - thick, x1, y1, c);
    Fill(x0, y0, x0 + thick, y1, c);
    Fill(x1 - thick, y0, x1, y1, c);
  }
  // A triangle pointing down, inside the box.
  void DownTriangle(int x0, int y0, int size, Colour c) {
    for (int row = 0; row < size; ++row)
      for (int x = row / 2; x < size - row / 2; ++x) Set(x0 + x, y0 + row, c);
  }
  void Text(Font& font, int x, int y, const std::string& cp932, Colour c) {
    PixelView view{px_.data(), static_cast<ptrdiff_t>(w_) * 4, w_, h_, 32};
    TextOut(view, font, x, y, cp932, uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16);
  }
  // Centres a line of text in the box.
  void CentredText(Font& font, int x0, int y0, int x1, int y1, const std::string& cp932, Colour c) {
    int width = 0;
    for (size_t i = 0; i < cp932.size(); i += SjisCharLength(cp932, i))
      if (const MonoGlyph* g = font.Mono(CharCode(cp932, i))) width += g->advance;
    int h = font.Metrics().tmHeight;
    Text(font, x0 + (x1 - x0 - width) / 2, y0 + (y1 - y0 - h) / 2, cp932, c);
  }

  // Text with the font's grey outlines (65 levels) blended in, for the longer texts a player
  // reads: the manual, the staff roll and the turn buttons. The cell's top-left is at x, y.
  void SmoothText(Font& font, int x, int y, const std::string& cp932, Colour c) {
    const int baseline = y + font.Metrics().tmAscent;
    std::vector<uint8_t> grey;
    for (size_t i = 0; i < cp932.size(); i += SjisCharLength(cp932, i)) {
      GlyphMetrics m;
      const unsigned code = CharCode(cp932, i);
      const uint32_t size = font.OutlineGray8(code, m, nullptr, 0);
      if (size > 0) {
        grey.assign(size, 0);
        font.OutlineGray8(code, m, grey.data(), size);
        const uint32_t pitch = (m.gmBlackBoxX + 3) & ~3u;
        for (uint32_t row = 0; row < m.gmBlackBoxY; ++row)
          for (uint32_t col = 0; col < m.gmBlackBoxX; ++col)
            Cover(x + m.gmptGlyphOriginX + int(col), baseline - m.gmptGlyphOriginY + int(row), c,
                  grey[row * pitch + col] / 64.0);
      }
      x += m.gmCellIncX;
    }
  }
  static int SmoothWidth(Font& font, const std::string& cp932) {
    int width = 0;
    for (size_t i = 0; i < cp932.size(); i += SjisCharLength(cp932, i)) {
      GlyphMetrics m;
      font.OutlineGray8(CharCode(cp932, i), m, nullptr, 0);
      width += m.gmCellIncX;
    }
    return width;
  }
  // Each line of the text centred between x0 and x1, from y down by step.
  void SmoothCentred(Font& font, int x0, int x1, int y, int step, const std::string& cp932, Colour c) {
    for (const std::string& line : Lines(cp932)) {
      SmoothText(font, x0 + (x1 - x0 - SmoothWidth(font, line)) / 2, y, line, c);
      y += step;
    }
  }
  // The lines of a text, which end at LF.
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t start = 0; start <= text.size();) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return lines;
  }

  // Draws the layer over this picture where the layer is not clear.
  void Over(const Picture& layer) {
    for (int y = 0; y < std::min(h_, layer.h_); ++y)
      for (int x = 0; x < std::min(w_, layer.w_); ++x) {
        const uint8_t* q = &layer.px_[(static_cast<size_t>(y) * layer.w_ + x) * 4];
        if (q[3] != kClear) Set(x, y, {q[2], q[1], q[0]}, q[3]);
      }
  }
  // The source shrunk (nearest pixel) into the box at x, y.
  void Shrunk(const Picture& source, int x, int y, int w, int h) {
    for (int v = 0; v < h; ++v)
      for (int u = 0; u < w; ++u) {
        const int sx = u * source.w_ / w, sy = v * source.h_ / h;
        const uint8_t* q = &source.px_[(static_cast<size_t>(sy) * source.w_ + sx) * 4];
        Set(x + u, y + v, {q[2], q[1], q[0]}, q[3]);
      }
  }

  static unsigned CharCode(const std::string& cp932, size_t i) {
    unsigned code = static_cast<unsigned char>(cp932[i]);
    if (SjisCharLength(cp932, i) == 2) code = code << 8 | static_cast<unsigned char>(cp932[i + 1]);
    return code;
  }
  // Covers a pixel with the colour by the given share (0 to 1), opacity adding up.
  void Cover(int x, int y, Colour c, double share) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || share <= 0) return;
    uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    const double opacity = (255 - p[3]) / 255.0;
    const double total = opacity + (1 - opacity) * share;
    // Over a clear pixel the colour is the text's own; over an opaque one it mixes in.
    const double mix = total > 0 ? share / total : 1;
    p[0] = static_cast<uint8_t>(std::lround(p[0] + (c.b - p[0]) * mix));
    p[1] = static_cast<uint8_t>(std::lround(p[1] + (c.g - p[1]) * mix));
    p[2] = static_cast<uint8_t>(std::lround(p[2] + (c.r - p[2]) * mix));
    p[3] = static_cast<uint8_t>(std::lround(255 - 255 * total));
  }

  bool Save(const std::string& path) const {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w_);
    image.height = static_cast<png_uint_32>(h_);
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint8_t> alpha = px_;
    for (size_t i = 3; i < alpha.size(); i += 4) alpha[i] = static_cast<uint8_t>(255 - alpha[i]);
    if (!png_image_write_to_file(&image, path.c_str(), 0, alpha.data(), w_ * 4, nullptr)) {
      std::fprintf(stderr, "demoart: cannot write %s: %s\n", path.c_str(), image.message);
      return false;
    }
    return true;
  }

 private:
  int w_, h_;
  std::vector<uint8_t> px_;
};

std::unique_ptr<Font> MakeFont(int height, int weight = kFontWeightNormal) {
  LogFont lf;
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = kShiftJisCharSet;
  SetFaceName(lf, "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e");  // the Gothic face
  return CreateFontFromDescription(lf);
}

const Colour kWhite{255, 255, 255};
const Colour kInk{40, 44, 64};
const Colour kPanel{28, 36, 72};
const Colour kAccent{255, 196, 64};
const Colour kBoxPanel{8, 10, 24};

// The sheet of window parts, buttons and cursors, each at the cell the game cuts it from.
Picture SystemSheet(Font& small, Font& label) {
  Picture p(800, 816, kClear);
  // Frame corners of two styles: top-left, top-right, bottom-left, bottom-right.
  for (int style = 0; style < 2; ++style)
    for (int i = 0; i < 4; ++i) {
      int x = 128 + style * 64 + i * 16;
      p.Fill(x, 0, x + 16, 16, style ? kAccent : kWhite);
      p.Fill(x + 3, 3, x + 13, 13, kPanel);
    }
  // Click-wait cursors: four frames each of a bouncing triangle, white and gold.
  for (int type = 0; type < 2; ++type)
    for (int i = 0; i < 4; ++i) {
      static constexpr int kBounce[] = {0, 2, 4, 2};
      p.DownTriangle(type * 64 + i * 16 + 2, 16 + 2 + kBounce[i], 12, type ? kAccent : kWhite);
    }
  // Message window background: tinted by the player's colour through channel masks.
  p.VerticalGradient(0, 40, 800, 240, {255, 255, 255}, {200, 200, 200});
  p.Frame(0, 40, 800, 240, 2, {120, 120, 120});
  p.Fill(16, 76, 784, 78, {160, 160, 160});
  // Back-log scroll bar and its thumb.
  p.Fill(0, 240, 32, 808, {70, 70, 90});
  p.Fill(4, 244, 28, 260, kWhite);
  p.Fill(4, 788, 28, 804, kWhite);
  p.Fill(32, 240, 56, 272, kAccent);
  // The choice box (cut at three heights from one origin; the yes/no and notice boxes are cut from
  // it too). The game blends it at half level, so an opaque near-black halves whatever lies behind
  // and keeps white text on it readable.
  p.Fill(72, 240, 656, 364, kBoxPanel);
  p.Frame(72, 240, 656, 364, 2, kAccent);
  // Voice icons of the back log.
  p.Disc(64, 400, 22, {90, 140, 230});
  p.CentredText(label, 40, 376, 88, 424, "A", kWhite);
  p.Disc(112, 400, 22, {230, 110, 140});
  p.CentredText(label, 88, 376, 136, 424, "B", kWhite);
  // The message window's five buttons: back log, skip, auto, quick save, quick load.
  static const char* const kButtons[] = {"LOG", "SKIP", "AUTO", "Q.SAVE", "Q.LOAD"};
  for (int i = 0; i < 5; ++i) {
    int y = 288 + 24 * i;
    p.Fill(752, y, 800, y + 24, kPanel);
    p.Frame(752, y, 800, y + 24, 1, kWhite);
    p.CentredText(small, 752, y, 800, y + 24, kButtons[i], kWhite);
  }
  // The page wait's click cursor.
  p.DownTriangle(756, 414, 16, kAccent);
  return p;
}

// Base pictures are opaque; layer pictures are clear except for what they add.
Picture Background(int base) {
  Picture p(800, 600, kOpaque);
  if (base == 1) {  // a field under an evening sky
    p.VerticalGradient(0, 0, 800, 420, {70, 110, 200}, {250, 180, 150});
    p.VerticalGradient(0, 420, 800, 600, {70, 140, 70}, {30, 80, 30});
    for (int x = 0; x < 800; ++x) {
      int top = 400 + int(30 * std::sin(x / 90.0));
      for (int y = top; y < 420; ++y) p.Set(x, y, {60, 120, 60});
    }
  } else {  // a quiet room
    p.VerticalGradient(0, 0, 800, 450, {230, 220, 200}, {200, 185, 160});
    p.VerticalGradient(0, 450, 800, 600, {150, 100, 60}, {110, 70, 40});
    p.Fill(500, 80, 720, 300, {140, 190, 240});
    p.Frame(500, 80, 720, 300, 8, {250, 250, 250});
    p.Fill(606, 80, 614, 300, {250, 250, 250});
  }
  return p;
}

Picture SunLayer() {
  Picture p(800, 600, kClear);
  p.Disc(620, 150, 60, {255, 230, 120});
  return p;
}

Picture TreeLayer() {
  Picture p(800, 600, kClear);
  p.Fill(140, 280, 170, 440, {100, 70, 40});
  p.Disc(155, 250, 80, {40, 110, 50});
  return p;
}

// A whole-screen event picture.
Picture EventPicture(Font& big) {
  Picture p(800, 600, kOpaque);
  p.VerticalGradient(0, 0, 800, 600, {20, 20, 60}, {90, 40, 110});
  for (int i = 0; i < 60; ++i) p.Disc((i * 137) % 800, (i * 71) % 560, 2 + i % 3, {255, 255, 220});
  p.CentredText(big, 0, 0, 800, 600, "\x90\xaf\x8b\xf3", kWhite);  // "hoshizora" in CP932
  return p;
}

// Bodies and faces share one frame so that a face lands on its body at the same x.
constexpr int kCharacterWidth = 320;

Picture Body(Colour dress) {
  Picture p(kCharacterWidth, 600, kClear);
  p.Ellipse(160, 420, 110, 190, dress);
  p.Fill(140, 200, 180, 250, {250, 220, 200});
  p.Disc(160, 150, 75, {250, 220, 200});
  return p;
}

Picture Face(Colour hair, bool smiling) {
  Picture p(kCharacterWidth, 600, kClear);
  p.Ellipse(160, 105, 82, 45, hair);
  p.Disc(130, 150, 8, kInk);
  p.Disc(190, 150, 8, kInk);
  if (smiling) {
    for (int x = -18; x <= 18; ++x) p.Fill(160 + x, 195 - x * x / 40, 161 + x, 199 - x * x / 40, {200, 60, 80});
  } else {
    p.Ellipse(160, 190, 9, 12, {200, 60, 80});
  }
  return p;
}

// The turn banner: a band across the middle for the turn number, clear above and below.
Picture TurnBanner() {
  Picture p(800, 600, kClear);
  for (int y = 250; y < 350; ++y) {
    const double edge = std::min(y - 250, 349 - y) / 50.0;
    for (int x = 0; x < 800; ++x) p.Set(x, y, Mix({10, 14, 40}, kPanel, edge));
  }
  p.Fill(0, 256, 800, 258, kAccent);
  p.Fill(0, 342, 800, 344, kAccent);
  return p;
}

// The turn selection's screen: a night sea with a heading.
Picture SelectScreen(Font& label) {
  Picture p(800, 600, kOpaque);
  p.VerticalGradient(0, 0, 800, 600, {12, 20, 52}, {30, 60, 110});
  p.Fill(0, 120, 800, 122, kAccent);
  p.CentredText(label, 0, 60, 800, 120, "行き先を選ぶ", kWhite);
  return p;
}

// A selection button: a panel with its letters at the top and below them where it leads, lit when
// the pointer is over it. The band between the two stays the panel's colour.
Picture SelectButton(Font& big, Font& heading, int width, const std::string& letters, const std::string& leads,
                     bool hover) {
  Picture p(width, 300, kClear);
  p.Fill(0, 0, width, 300, hover ? Colour{70, 90, 160} : kPanel);
  p.Frame(0, 0, width, 300, hover ? 6 : 2, hover ? kAccent : kWhite);
  p.CentredText(big, 0, 10, width, 110, letters, hover ? kAccent : kWhite);
  const int lines = int(Picture::Lines(leads).size());
  p.SmoothCentred(heading, 0, width, 215 - lines * 22, 44, leads, hover ? kAccent : kWhite);
  return p;
}

// The brand logo: a pale card with the maker's mark.
Picture BrandLogo(Font& big) {
  Picture p(800, 600, kOpaque);
  p.Fill(0, 0, 800, 600, {240, 240, 240});
  p.Disc(400, 260, 90, kAccent);
  p.Disc(400, 260, 60, {240, 240, 240});
  p.CentredText(big, 0, 380, 800, 480, "SORANAGI", kPanel);
  return p;
}

// The manual's buttons, normal on the left and lit on the right: next, previous, close from the top.
Picture ManualParts(Font& label) {
  Picture p(106, 162, kClear);
  static const char* const kSymbols[] = {">", "<", "X"};
  for (int row = 0; row < 3; ++row)
    for (int lit = 0; lit < 2; ++lit) {
      const int x = lit * 56, y = row * 56;
      p.Fill(x, y, x + 50, y + 50, lit ? kAccent : kPanel);
      p.Frame(x, y, x + 50, y + 50, 2, kWhite);
      p.CentredText(label, x, y, x + 50, y + 50, kSymbols[row], lit ? kPanel : kWhite);
    }
  return p;
}

// The manual: how to play, one topic a page. Each row is a key, button or menu name in a box, and
// what it does beside it (lines end at LF); a note closes the page.
struct ManualRow {
  const char* name;
  const char* text;
};
struct ManualTopic {
  const char* heading;
  std::vector<ManualRow> rows;
  const char* note;
};

const ManualTopic& Topic(int page) {
  static const ManualTopic kTopics[] = {
      {"文章を読む",
       {{"クリック / Enter", "文章を先へ進める"},
        {"右クリック / Esc", "ウィンドウを隠す。クリックで元に戻る"},
        {"Shift", "押している間、ページを次々に進める"},
        {"Ctrl", "押している間、文字をすぐに表示する"},
        {"Ctrl + Z", "このページの始めに戻る（確認のあと）"},
        {"Alt + Enter", "全画面とウィンドウを切り替える"},
        {"F12", "すぐに終了する（既読と設定は残る）"}},
       "選択肢と行き先は、クリックで選ぶ。"},
      {"ウィンドウのボタン",
       {{"LOG", "読んだ文章を読み返す。ホイールでも動く。\n声のアイコンで、その声をもう一度聞く"},
        {"SKIP", "ページを次々に飛ばす。クリックで止まる"},
        {"AUTO", "文章を自動で進める。クリックで止まる"},
        {"Q.SAVE", "今のページをクイックセーブする"},
        {"Q.LOAD", "最新のクイックセーブから続ける"}},
       "ボタンは、文章がクリックを待つ間に使える。"},
      {"タイトル画面",
       {{"マニュアル", "この説明を開く"},
        {"はじめから", "物語を始める。一度最後まで読むと、\nプロローグを飛ばせるようになる"},
        {"ロード", "セーブした所から続ける"},
        {"設定", "システム設定・サウンド設定・主人公の名前"},
        {"おまけ", "ＣＧアルバムとシーン回想。\n見た絵と場面が、ここに並ぶ"},
        {"終了", "ゲームを終える"}},
       "設定とおまけの中では、右クリックで戻る。"},
      {"メニューバー",
       {{"システム",
         "描画速度、文章の表示速度とオート速度、\nサウンド設定、システム設定、名前変更、\nマニュアル、終了"},
        {"シナリオ", "タイトルに戻る、セーブする、ロードする。\nセーブは文章がクリックを待つ間にできる"},
        {"全画面", "画面のいちばん上にマウスを動かすと、\nメニューバーが出る"}},
       "＞ ＜ でページをめくり、× か右クリックで閉じる。"},
  };
  return kTopics[page - 1];
}

// A manual page: its own colour, the topic's heading with the page number over a rule, then the
// rows. Everything below the heading starts at x 120, so the left margin shows the page's colour.
Picture ManualPage(Font& heading, Font& label, Font& body, int page) {
  static const Colour kPageColours[] = {{40, 80, 160}, {40, 140, 80}, {160, 80, 40}, {120, 40, 140}};
  const ManualTopic& topic = Topic(page);
  Picture p(800, 600, kOpaque);
  p.Fill(0, 0, 800, 600, kPageColours[page - 1]);
  p.SmoothCentred(heading, 0, 800, 44, 0, std::string(topic.heading) + "　" + std::to_string(page) + "/4", kWhite);
  p.Fill(40, 100, 760, 102, kWhite);
  constexpr int kLineStep = 28;
  int y = 116;
  for (const ManualRow& row : topic.rows) {
    p.Fill(120, y, 330, y + 38, kPanel);
    p.Frame(120, y, 330, y + 38, 2, kWhite);
    p.SmoothCentred(label, 120, 330, y + 19 - label.Metrics().tmHeight / 2, 0, row.name, kWhite);
    const std::vector<std::string> lines = Picture::Lines(row.text);
    for (size_t i = 0; i < lines.size(); ++i)
      p.SmoothText(body, 348, y + 19 - body.Metrics().tmHeight / 2 + int(i) * kLineStep, lines[i], kWhite);
    y += 48 + int(lines.size() - 1) * kLineStep;
  }
  p.Fill(120, 484, 760, 485, kWhite);
  p.SmoothText(body, 120, 494, topic.note, kAccent);
  return p;
}

// A staff-roll picture: a dark card with a role in gold and who filled it in white, the first
// naming the story and the last closing the roll.
Picture StaffRollPicture(Font& big, Font& heading, Font& body, int number) {
  static const struct {
    const char* role;
    const char* names;
  } kCredits[] = {
      {"", "海辺の駅"},
      {"シナリオ", "「海辺の駅」デモ班"},
      {"背景・人物", "描画ツール demoart"},
      {"音楽", "音のツール demosound"},
      {"効果音・声", "音のツール demosound"},
      {"プログラム", "soranagi03 エンジン"},
      {"動作確認", "自動テスト e2e_runner"},
      {"スペシャルサンクス", "遊んでくれた、あなた"},
      {"", "おしまい"},
  };
  Picture p(800, 600, kOpaque);
  p.VerticalGradient(0, 0, 800, 600, {10, 10, 30}, Mix({10, 10, 30}, kPanel, number / 9.0));
  const auto& credit = kCredits[number - 1];
  if (*credit.role) {
    p.SmoothCentred(heading, 0, 800, 220, 0, credit.role, kAccent);
    p.Fill(300, 272, 500, 274, kAccent);
    p.SmoothCentred(heading, 0, 800, 300, 0, credit.names, kWhite);
  } else {
    p.SmoothCentred(big, 0, 800, 230, 0, credit.names, kWhite);
    p.SmoothCentred(body, 0, 800, 330, 0, number == 1 ? "スタッフ" : "遊んでくれて、ありがとう。", kAccent);
  }
  p.SmoothText(body, 700, 550, std::to_string(number) + " / 9", {150, 150, 170});
  return p;
}

// The album's and the replay menu's page: a heading over a dark page, and below the page the back
// button, normal then lit.
Picture ExtraPage(Font& label, const std::string& heading) {
  Picture p(800, 656, kClear);
  p.VerticalGradient(0, 0, 800, 600, {24, 30, 60}, {40, 50, 90});
  p.Fill(40, 90, 760, 92, kAccent);
  p.CentredText(label, 0, 30, 800, 90, heading, kWhite);
  for (int lit = 0; lit < 2; ++lit) {
    const int x = 696 + 48 * lit;
    p.Fill(x, 608, x + 48, 656, lit ? kAccent : kPanel);
    p.Frame(x, 608, x + 48, 656, 2, kWhite);
    p.CentredText(label, x, 608, x + 48, 656, "X", lit ? kPanel : kWhite);
  }
  return p;
}

constexpr int kThumbWidth = 140;
constexpr int kThumbHeight = 105;

// The thumbnail sheet: each picture shrunk, plain on the left and framed in gold on the right, one
// row of 112 pixels each, and the locked cell under the last row.
Picture ThumbnailSheet(Font& label, const std::vector<Picture>& pictures) {
  const int rows = static_cast<int>(pictures.size());
  Picture p(288, 112 * (rows + 1), kClear);
  for (int j = 0; j < rows; ++j)
    for (int lit = 0; lit < 2; ++lit) {
      const int x = 144 * lit, y = 112 * j;
      p.Shrunk(pictures[static_cast<size_t>(j)], x, y, kThumbWidth, kThumbHeight);
      p.Frame(x, y, x + kThumbWidth, y + kThumbHeight, lit ? 4 : 1, lit ? kAccent : kWhite);
    }
  const int y = 112 * rows;
  p.Fill(0, y, kThumbWidth, y + kThumbHeight, {70, 70, 84});
  p.Frame(0, y, kThumbWidth, y + kThumbHeight, 1, {120, 120, 130});
  p.CentredText(label, 0, y, kThumbWidth, y + kThumbHeight, "？", {150, 150, 160});
  return p;
}

Picture Composed(int base, std::initializer_list<Picture> layers) {
  Picture p = Background(base);
  for (const Picture& layer : layers) p.Over(layer);
  return p;
}

// The title sheet: the title picture at the top, below it the buttons of the title and of its two
// menus in three columns, normal cells from y 608 and lit ones 288 lower, each row where the game
// cuts it.
Picture TitleSheet(Font& big, Font& label) {
  Picture p(800, 1176, kClear);
  p.VerticalGradient(0, 0, 800, 380, {250, 200, 150}, {120, 170, 230});
  p.VerticalGradient(0, 380, 800, 600, {40, 90, 170}, {10, 30, 80});
  p.Disc(200, 330, 70, {255, 230, 150});
  p.Fill(0, 378, 800, 382, {250, 250, 250});
  // The heading stays above y 148, where the yes/no box opens over the title: blended at half
  // level, the box would let large glyphs show through behind its question.
  p.CentredText(big, 0, 30, 800, 130, "海辺の駅", kWhite);
  const struct {
    int x;
    std::vector<std::pair<int, const char*>> rows;  // normal cell top, label
  } columns[] = {
      {0, {{608, "マニュアル"}, {656, "はじめから"}, {704, "ロード"}, {752, "設定"}, {800, "おまけ"}, {848, "終了"}}},
      {256, {{608, "システム設定"}, {656, "サウンド設定"}, {704, "主人公の名前"}, {848, "戻る"}}},
      {512, {{608, "ＣＧアルバム"}, {656, "シーン回想"}, {848, "戻る"}}},
  };
  for (const auto& column : columns)
    for (const auto& [top, text] : column.rows)
      for (int lit = 0; lit < 2; ++lit) {
        const int x0 = column.x, y0 = top + lit * 288, x1 = x0 + 248, y1 = y0 + 40;
        p.Fill(x0, y0, x1, y1, lit ? kAccent : kPanel);
        p.Frame(x0, y0, x1, y1, 2, kWhite);
        p.CentredText(label, x0, y0, x1, y1, text, lit ? kPanel : kWhite);
      }
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: demoart SYSTEMDIR SCRIPTDIR\n");
    return 2;
  }
  // The SYSTEM sheet goes to the system archive, the story's pictures to the script archive.
  const std::string systemOut = std::string(argv[1]) + "/";
  const std::string out = std::string(argv[2]) + "/";
  auto small = MakeFont(12);
  auto label = MakeFont(24, 700);
  auto big = MakeFont(64, 700);
  auto heading = MakeFont(36, 700);
  auto body = MakeFont(22);
  if (!small || !label || !big || !heading || !body) {
    std::fprintf(stderr, "demoart: no Japanese font is installed\n");
    return 1;
  }
  struct Item {
    std::string name;
    Picture picture;
  };
  std::vector<Item> items;
  items.push_back({"B010000", Background(1)});
  items.push_back({"B011000", SunLayer()});
  items.push_back({"B010100", TreeLayer()});
  items.push_back({"B020000", Background(2)});
  items.push_back({"H010000", EventPicture(*big)});
  items.push_back({"A000100", Body({90, 140, 230})});
  items.push_back({"A000001", Face({60, 40, 30}, true)});
  items.push_back({"A000002", Face({60, 40, 30}, false)});
  items.push_back({"B000100", Body({230, 110, 140})});
  items.push_back({"B000001", Face({200, 160, 60}, true)});
  items.push_back({"turnbg", TurnBanner()});
  items.push_back({"select/selbg", SelectScreen(*label)});
  // Where each button leads: the places of the labels the branch table gives its number.
  const struct {
    const char* letters;
    int width;
    const char* leads;
  } buttons[] = {{"A", 170, "灯台へ"},
                 {"B", 170, "商店街へ"},
                 {"C", 170, "神社へ"},
                 {"D", 170, "浜辺へ"},
                 {"AB", 356, "灯台を回って\n商店街へ"},
                 {"CD", 356, "神社から\n浜辺へ"}};
  for (const auto& button : buttons)
    for (int hover = 0; hover < 2; ++hover)
      items.push_back({std::string("select/SEL_") + button.letters + (hover ? "_1" : "_0"),
                       SelectButton(*big, *heading, button.width, button.letters, button.leads, hover != 0)});
  items.push_back({"brand", BrandLogo(*big)});
  items.push_back({"title/title", TitleSheet(*big, *label)});
  items.push_back({"title/rm_parts", ManualParts(*label)});
  for (int page = 1; page <= 4; ++page)
    items.push_back({"title/rm_base" + std::to_string(page), ManualPage(*heading, *label, *body, page)});
  for (int n = 1; n <= 9; ++n) {
    char name[8];
    std::snprintf(name, sizeof(name), "ed%02d", n);
    items.push_back({name, StaffRollPicture(*big, *heading, *body, n)});
  }
  items.push_back({"title/cg_p1", ExtraPage(*label, "CG アルバム")});
  items.push_back({"title/cg_thumb1", ThumbnailSheet(*label, {Composed(1, {SunLayer(), TreeLayer()}), Background(2),
                                                              EventPicture(*big)})});
  items.push_back({"title/s_p1", ExtraPage(*label, "シーン回想")});
  items.push_back(
      {"title/s_thumb1", ThumbnailSheet(*label, {Composed(1, {SunLayer(), TreeLayer()}), Composed(1, {SunLayer()})})});
  bool ok = SystemSheet(*small, *label).Save(systemOut + "SYSTEM.png");
  for (const auto& item : items) ok = item.picture.Save(out + item.name + ".png") && ok;
  return ok ? 0 : 1;
}
