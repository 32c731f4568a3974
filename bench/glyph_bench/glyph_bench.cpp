// Cost per character of the message text's style (bold and shadow, antialiased, size 32) through
// the supersampled font, with the glyph cache warm and cold, beside a peer that renders the glyph
// with FreeType's antialiasing at 1x and composites the same four passes with pixman.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <pixman.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/font_face.h"
#include "platform/sjis.h"
#include "surface/super_font.h"
#include "surface/surface32.h"
#include "surface/text_cursor.h"

namespace {

// Times drawing one character, or a page of 100, into an off-screen text area and reports the
// supersampled font's cost against a FreeType and pixman peer. Each benchmark builds its own
// drawing fixture before the timed loop, so font loading and canvas creation are not measured. The
// argument 1 or 0 selects warm or cold drawing. The reporter collects the timings by benchmark
// name while the table prints and derives its summary lines from them at the end, so those names
// tie the registrations to the reporter.
constexpr int kSize = 32;
constexpr int kWidth = 752, kHeight = 140;  // the message window's text area

// A message's worth of kana and kanji as CP932 codes.
std::vector<uint32_t> MessageCodes() {
  std::string text = "今日は雨が降っていたので、家で本を読みながら静かに過ごした。明日は晴れるといいな。";
  std::vector<uint32_t> codes;
  // Every character must be two bytes long: the lead byte goes into the high half and the trail
  // byte into the low, so 0x82 0xA0 gives 0x82A0. The uint8_t casts stop a signed char from
  // spreading its sign bit over the code.
  for (size_t i = 0; i + 1 < text.size(); i += SjisCharLength(text, i))
    codes.push_back(uint8_t(text[i]) << 8 | uint8_t(text[i + 1]));
  return codes;
}

// 100 distinct kanji, so that a page of them draws every glyph afresh.
std::vector<uint32_t> DistinctKanji() {
  std::string text =
      "一右雨円王音下火花貝学気九休玉金空月犬見五口校左三山子四糸字耳七車手十出女小上森人水正生青夕石赤千川先早草足村"
      "大男竹中虫町天田土二日入年白八百文木本名目立力林六引羽雲園遠何科夏家歌画回会海絵外角楽活間";
  std::vector<uint32_t> codes;
  for (size_t i = 0; i + 1 < text.size(); i += SjisCharLength(text, i))
    codes.push_back(uint8_t(text[i]) << 8 | uint8_t(text[i + 1]));
  return codes;
}

// The cursor points at this object's own context and font, so an instance must stay where it was
// built and not be copied.
struct Ours {
  Surface32 canvas;
  SuperFont* font = new SuperFont;
  TextCursor cursor;
  SuperFontContext context;
  Ours() {
    canvas.Create(kWidth, kHeight);
    canvas.FillRect(nullptr, 0, 0);
    font->SetFont("ＭＳ ゴシック", kSize);
    TextCursor::Init(cursor);
    cursor.area = {0, 0, kWidth, kHeight};
    cursor.cellWidth = kSize;
    cursor.lineHeight = kSize + 3;
    cursor.style = kTextAntialiased | kTextBold | kTextShadow;
    cursor.superFont = font;
    // The context stays open from here to the destructor, which ends it before releasing the font;
    // opening it is therefore not part of the timed work.
    font->BeginDraw(context, &canvas, 1);
    cursor.fontContext = &context;
  }
  ~Ours() {
    font->EndDraw(context);
    font->Release();
  }
  void Draw(uint32_t code) {
    // Starts again at the top left once the last line is full: with 35-pixel lines that is y >=
    // 105 and x > 720. Earlier line ends are left to DrawChar.
    if (cursor.y >= kHeight - cursor.lineHeight && cursor.x + kSize > kWidth) cursor.x = cursor.y = 0;
    canvas.DrawChar(cursor, code);
  }
};

void BM_SuperFont(benchmark::State& state) {
  bool cached = state.range(0);
  Ours ours;
  std::vector<uint32_t> codes = MessageCodes();
  size_t i = 0;
  for (auto _ : state) {
    // Emptying the caches happens inside the timed loop, so the cold figure includes the cost of
    // clearing them.
    if (!cached) {
      ClearGlyphCache();
      ClearGlyphCoverageCache();
    }
    ours.Draw(codes[i++ % codes.size()]);
  }
  state.SetItemsProcessed(state.iterations());
}

// A page of 100 characters drawn at once (instant text or skipping), with the caches warm or
// emptied before the page: the message repeated (about 35 distinct characters a page), or 100
// distinct kanji.
void Page(benchmark::State& state, const std::vector<uint32_t>& codes) {
  bool cached = state.range(0);
  Ours ours;
  // Draws every code once before timing, so that the warm run does not count first-time rendering.
  // For the cold run the clear below discards this.
  for (uint32_t code : codes) ours.Draw(code);
  for (auto _ : state) {
    if (!cached) {
      ClearGlyphCache();
      ClearGlyphCoverageCache();
    }
    ours.cursor.x = ours.cursor.y = 0;
    // The message's 41 codes go round twice, then the first 18 again. Even in the cold run, a
    // character repeated within the page can find its glyph cached.
    for (int i = 0; i < 100; ++i) ours.Draw(codes[size_t(i) % codes.size()]);
  }
  // Items are characters, so the reported rate is per character while the reported time is per
  // page.
  state.SetItemsProcessed(state.iterations() * 100);
}
void BM_SuperFontPage(benchmark::State& state) { Page(state, MessageCodes()); }
void BM_SuperFontKanjiPage(benchmark::State& state) { Page(state, DistinctKanji()); }

// The peer: the glyph's 8-bit coverage from FreeType at 1x, composited OVER with a solid colour.
struct Peer {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(kWidth) * kHeight);
  pixman_image_t* canvas;
  pixman_image_t* shadow;
  pixman_image_t* fill;
  // The image reads its pixels straight from bytes and does not own them. Moving a Mask keeps the
  // vector's buffer, and so the image, valid; a copy would still point into the source's buffer.
  // Nothing here releases the image: ~Peer does so for cached masks and Draw for fresh ones.
  struct Mask {
    pixman_image_t* image = nullptr;
    std::vector<uint8_t> bytes;
    int left = 0, top = 0;
  };
  std::map<uint32_t, Mask> cache;
  int x = 0, y = 0;
  Peer() {
    FT_Init_FreeType(&library);
    FaceFile file = ResolveFaceFile("ＭＳ ゴシック");
    FT_New_Face(library, file.path.c_str(), file.index, &face);
    FT_Set_Pixel_Sizes(face, 0, kSize);
    canvas = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, pixels.data(), kWidth * 4);
    pixman_color_t black{0, 0, 0, 0xFFFF}, white{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    shadow = pixman_image_create_solid_fill(&black);
    fill = pixman_image_create_solid_fill(&white);
  }
  ~Peer() {
    for (auto& [code, mask] : cache) pixman_image_unref(mask.image);
    pixman_image_unref(shadow);
    pixman_image_unref(fill);
    pixman_image_unref(canvas);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
  }
  Mask Render(uint32_t unicode) {
    FT_Load_Char(face, unicode, FT_LOAD_RENDER);
    const FT_Bitmap& bm = face->glyph->bitmap;
    Mask m;
    // pixman needs row strides in multiples of four bytes, so a width of 29 gives a stride of 32.
    // FreeType's own pitch may differ, hence the copy row by row.
    int stride = (int(bm.width) + 3) & ~3;
    // The four extra bytes keep the buffer from being empty for a glyph without a bitmap, such as
    // a space.
    m.bytes.assign(size_t(stride) * bm.rows + 4, 0);
    for (unsigned r = 0; r < bm.rows; ++r)
      for (unsigned c = 0; c < bm.width; ++c) m.bytes[r * stride + c] = bm.buffer[r * bm.pitch + c];
    m.image = pixman_image_create_bits(PIXMAN_a8, int(bm.width), int(bm.rows),
                                       reinterpret_cast<uint32_t*>(m.bytes.data()), stride);
    m.left = face->glyph->bitmap_left;
    // Puts the baseline 28 pixels below the cell's top: a glyph rising 26 pixels above it starts
    // at row 2.
    m.top = kSize - 4 - face->glyph->bitmap_top;
    return m;
  }
  void Draw(uint32_t unicode, bool cached) {
    Mask fresh;
    const Mask* m;
    if (cached) {
      auto it = cache.find(unicode);
      // Rendered only on a miss, which falls inside the timed loop on the first pass over the
      // message.
      if (it == cache.end()) it = cache.emplace(unicode, Render(unicode)).first;
      m = &it->second;
    } else {
      fresh = Render(unicode);
      m = &fresh;
    }
    // Wraps before drawing: 23 cells fit a line, since a 24th would end at 768. Lines start at 0,
    // 35, 70 and 105, then the top again.
    if (x + kSize > kWidth) x = 0, y += kSize + 3;
    if (y + kSize + 3 > kHeight) y = 0;
    int w = pixman_image_get_width(m->image), h = pixman_image_get_height(m->image);
    // Each pass is x offset, y offset and whether to use the fill colour. The shadow goes first so
    // that the text covers it; the second copy of each, one pixel to the right, makes the bold.
    const int passes[4][3] = {{1, 1, 0}, {2, 1, 0}, {0, 0, 1}, {1, 0, 1}};
    for (auto& p : passes)
      pixman_image_composite32(PIXMAN_OP_OVER, p[2] ? fill : shadow, m->image, canvas, 0, 0, 0, 0, x + m->left + p[0],
                               y + m->top + p[1], w, h);
    x += kSize;
    // Must follow the last composite, as m points at fresh here.
    if (!cached) pixman_image_unref(fresh.image);
  }
};

void BM_FreeTypePixman(benchmark::State& state) {
  bool cached = state.range(0);
  Peer peer;
  std::vector<uint32_t> codes = MessageCodes();
  std::vector<char32_t> unicode;
  for (uint32_t code : codes) unicode.push_back(Cp932CodeToUnicode(code));
  size_t i = 0;
  for (auto _ : state) peer.Draw(unicode[i++ % unicode.size()], cached);
  state.SetItemsProcessed(state.iterations());
}

// ArgName makes the run names "BM_SuperFont/cached:1" and so on, which Finalize looks up
// literally; after a rename its line would silently vanish.
BENCHMARK(BM_SuperFont)->ArgName("cached")->Arg(1)->Arg(0);
BENCHMARK(BM_FreeTypePixman)->ArgName("cached")->Arg(1)->Arg(0);
// The adjusted time is in the benchmark's own unit, so this setting is what makes the "ms" in
// Finalize true.
BENCHMARK(BM_SuperFontPage)->ArgName("cached")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuperFontKanjiPage)->ArgName("cached")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Prints each of our runs as a ratio to the peer's run of the same argument.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // The fastest repetition: the one least disturbed by other work on the machine.
    for (const Run& run : runs) {
      // Skips aggregates such as mean and median, leaving measured repetitions only.
      if (run.run_type != Run::RT_Iteration) continue;
      auto [it, added] = times_.emplace(run.benchmark_name(), run.GetAdjustedRealTime());
      // Repetitions of 410 and 395 leave 395.
      if (!added) it->second = std::min(it->second, run.GetAdjustedRealTime());
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const char* arg : {"1", "0"}) {
      std::string ours = std::string("BM_SuperFont/cached:") + arg,
                  peer = std::string("BM_FreeTypePixman/cached:") + arg;
      // Runs left out by a filter have no entry; testing count first keeps operator[] from
      // inserting a zero time for them.
      if (times_.count(ours) && times_.count(peer) && times_[peer] > 0)
        std::printf("supersampled / FreeType+pixman, cached=%s: %.2f\n", arg, times_[ours] / times_[peer]);
    }
    for (const char* arg : {"1", "0"}) {
      std::string page = std::string("BM_SuperFontPage/cached:") + arg;
      if (times_.count(page)) std::printf("100-character page, cached=%s: %.3f ms\n", arg, times_[page]);
    }
    for (const char* arg : {"1", "0"}) {
      std::string page = std::string("BM_SuperFontKanjiPage/cached:") + arg;
      if (times_.count(page)) std::printf("page of 100 distinct kanji, cached=%s: %.3f ms\n", arg, times_[page]);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
