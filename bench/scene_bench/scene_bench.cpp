// A typical story frame (background, three characters, the message window's blend, the text canvas,
// five buttons) on the 800 x 600 screen: a full redraw, a frame in which one glyph appeared and an
// idle frame, each beside pixman composing the same layers into the same rectangles. Neither side
// clears a rectangle that the copied background covers. Both copy what they drew into a frame image,
// as the presenter does. The ratios (ours / pixman) are printed after the table.
//
// One picture per sprite stays in the processor's caches from frame to frame. The "Distinct" full
// redraw shows, at each frame, the next three of 32 distinct character pictures (19 MB), so that
// every frame reads its characters from memory, as a story that changes its pictures does.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "pixel/row_ops.h"
#include "platform/presenter.h"
#include "scene/buffered_screen.h"
#include "scene/canvas_sprite.h"
#include "scene/layer.h"
#include "scene/matrix_stack.h"
#include "scene/transform_group.h"

namespace {

constexpr int kW = 800, kH = 600;
constexpr Rect kGlyph{60, 470, 76, 486};  // screen rectangle of one glyph in the text canvas

struct Layout {
  Rect rect;
  bool shaped;    // an opaque ellipse with a soft edge, clear around it
  uint32_t mode;  // our blit mode
  int16_t level;
};
constexpr int kDistinct = 32;                // character pictures of the Distinct redraw
constexpr size_t kCharacters[] = {1, 2, 3};  // their layers

// Background, three characters, the message window, the text canvas (drawn separately), five buttons.
const Layout kLayers[] = {
    {{0, 0, 800, 600}, false, 0, 32},           {{20, 60, 320, 560}, true, 0x10000, 32},
    {{250, 40, 550, 560}, true, 0x10000, 32},   {{480, 60, 780, 560}, true, 0x10000, 32},
    {{20, 440, 780, 590}, false, 0x10002, 128},
};
const Rect kText{40, 455, 760, 575};
const Rect kButtons[] = {
    {420, 560, 484, 584}, {490, 560, 554, 584}, {560, 560, 624, 584}, {630, 560, 694, 584}, {700, 560, 764, 584}};

// The alpha of pixel (x, y) of a w x h picture.
uint32_t AlphaAt(int x, int y, int w, int h, bool shaped) {
  if (!shaped) return 255;
  const double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0), r = dx * dx + dy * dy;
  return r < 0.7 ? 255 : r < 0.9 ? static_cast<uint32_t>((0.9 - r) / 0.2 * 255) : 0;
}
uint32_t ColourAt(int x, int y, uint32_t seed) { return (x * 2654435761u ^ y * 40503u ^ seed) & 0xFFFFFF; }

// Our surface and pixman's premultiplied twin of one picture.
struct Picture {
  Surface* ours = nullptr;
  std::vector<uint32_t> pixels;
  pixman_image_t* peer = nullptr;
  Picture(int w, int h, bool shaped, uint32_t seed) : pixels(size_t(w) * size_t(h)) {
    ours = CreateSurface(32);
    ours->Create(w, h);
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(ours->PixelAddress(0, y));
      for (int x = 0; x < w; ++x) {
        const uint32_t a = AlphaAt(x, y, w, h, shaped), c = ColourAt(x, y, seed);
        row[x] = (255 - a) << 24 | c;
        const uint32_t r = (c >> 16 & 0xFF) * a / 255, g = (c >> 8 & 0xFF) * a / 255, b = (c & 0xFF) * a / 255;
        pixels[size_t(y) * size_t(w) + size_t(x)] = a << 24 | r << 16 | g << 8 | b;
      }
    }
    peer = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, pixels.data(), w * 4);
  }
  ~Picture() {
    pixman_image_unref(peer);
    ours->Release();
  }
};

// The scene graph's frame.
struct OurFrame {
  TransformGroup root;
  BufferedScreen* screen = new BufferedScreen;
  std::vector<Picture*> pictures;
  std::vector<CellSprite*> sprites;  // one a layer
  std::vector<Picture*> distinct;    // the character pictures shown in turn, when there are any
  size_t turn = 0;
  CanvasSprite* text = nullptr;
  RecordingPresenter presenter{kW, kH};
  DrawContext context;

  explicit OurFrame(int distinctPictures = 0) {
    screen->SetSize(kW, kH);
    root.AddChild(screen);
    auto* scene = new Layer;
    auto* overlay = new Layer;
    screen->AddChild(scene);
    screen->AddChild(overlay);
    uint32_t seed = 1;
    for (const Layout& l : kLayers) {
      auto* p = new Picture(l.rect.Width(), l.rect.Height(), l.shaped, seed++);
      pictures.push_back(p);
      auto* sprite = new CellSprite(p->ours, nullptr, l.mode);
      sprites.push_back(sprite);
      sprite->Params().level = l.level;
      sprite->SetPos(float(l.rect.left), float(l.rect.top));
      (l.mode == 0x10002 ? overlay : scene)->AddChild(sprite);
    }
    text = new CanvasSprite(kText.Width(), kText.Height());
    text->Params().mode = 0x10000;
    text->SetPos(float(kText.left), float(kText.top));
    overlay->AddChild(text);
    auto* button = new Picture(64, 24, false, 99);
    pictures.push_back(button);
    for (const Rect& b : kButtons) {
      auto* sprite = new CellSprite(button->ours, nullptr, 0x10000);
      sprite->SetPos(float(b.left), float(b.top));
      overlay->AddChild(sprite);
    }
    for (int i = 0; i < distinctPictures; ++i) distinct.push_back(new Picture(300, 500, true, 100 + uint32_t(i)));
    context.presenter = &presenter;
    Frame();
  }
  ~OurFrame() {
    screen->Destroy();
    for (Picture* p : pictures) delete p;
    for (Picture* p : distinct) delete p;
  }
  // The characters show the next three distinct pictures.
  void Turn() {
    for (size_t layer : kCharacters) sprites[layer]->SetSurface(distinct[turn++ % distinct.size()]->ours);
  }
  void Frame() { root.Draw(&context); }
  void Full() {
    DrawContext full = context;
    full.target = screen->BackSurface();
    screen->Render(&presenter, 1, &full, 1);
    screen->HandleMessage(Msg::CommitDirty, 0, 0);
    screen->DirtyList()->Reset(0);
  }
  void Glyph(uint32_t colour) {
    const Rect g{kGlyph.left - kText.left, kGlyph.top - kText.top, kGlyph.right - kText.left,
                 kGlyph.bottom - kText.top};
    text->FillRect(&g, colour, 255);
    Frame();
  }
};

// pixman composing the same layers into the same rectangle, then the copy to the frame image.
struct PeerFrame {
  std::vector<uint32_t> back = std::vector<uint32_t>(size_t(kW) * kH);
  pixman_image_t* dest = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, back.data(), kW * 4);
  std::vector<Picture*> pictures;
  std::vector<Picture*> layerPictures;  // what each layer shows
  std::vector<Picture*> distinct;
  size_t turn = 0;
  Picture* text;
  Picture* button;
  pixman_image_t* half = nullptr;
  FrameImage image{kW, kH};

  explicit PeerFrame(int distinctPictures = 0) {
    uint32_t seed = 1;
    for (const Layout& l : kLayers) pictures.push_back(new Picture(l.rect.Width(), l.rect.Height(), l.shaped, seed++));
    layerPictures = pictures;
    for (int i = 0; i < distinctPictures; ++i) distinct.push_back(new Picture(300, 500, true, 100 + uint32_t(i)));
    // The same text layer as ours: clear but for the glyph's rectangle.
    text = new Picture(kText.Width(), kText.Height(), false, 77);
    for (int y = 0; y < kText.Height(); ++y)
      for (int x = 0; x < kText.Width(); ++x)
        if (!kGlyph.Contains(x + kText.left, y + kText.top))
          text->pixels[size_t(y) * size_t(kText.Width()) + size_t(x)] = 0;
    button = new Picture(64, 24, false, 99);
    pixman_color_t grey{0, 0, 0, 0x8000};
    half = pixman_image_create_solid_fill(&grey);
  }
  ~PeerFrame() {
    for (Picture* p : pictures) delete p;
    for (Picture* p : distinct) delete p;
    delete text;
    delete button;
    pixman_image_unref(half);
    pixman_image_unref(dest);
  }
  void Compose(const Rect& r) {
    pixman_region32_t clip;
    pixman_region32_init_rect(&clip, r.left, r.top, unsigned(r.Width()), unsigned(r.Height()));
    pixman_image_set_clip_region32(dest, &clip);
    // The scene graph's shortcut: under the last copied layer that covers the whole rectangle neither
    // the clear nor the layers before it can show.
    size_t first = 0;
    bool covered = false;
    for (size_t i = 0; i < std::size(kLayers); ++i)
      if (kLayers[i].mode == 0 && kLayers[i].rect.left <= r.left && kLayers[i].rect.top <= r.top &&
          kLayers[i].rect.right >= r.right && kLayers[i].rect.bottom >= r.bottom) {
        first = i;
        covered = true;
      }
    if (!covered)
      pixman_image_composite32(PIXMAN_OP_CLEAR, dest, nullptr, dest, 0, 0, 0, 0, r.left, r.top, r.Width(), r.Height());
    for (size_t i = first; i < std::size(kLayers); ++i) {
      const Layout& l = kLayers[i];
      const pixman_op_t op = l.mode == 0 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
      pixman_image_composite32(op, layerPictures[i]->peer, l.mode == 0x10002 ? half : nullptr, dest, 0, 0, 0, 0,
                               l.rect.left, l.rect.top, l.rect.Width(), l.rect.Height());
    }
    pixman_image_composite32(PIXMAN_OP_OVER, text->peer, nullptr, dest, 0, 0, 0, 0, kText.left, kText.top,
                             kText.Width(), kText.Height());
    for (const Rect& b : kButtons)
      pixman_image_composite32(PIXMAN_OP_OVER, button->peer, nullptr, dest, 0, 0, 0, 0, b.left, b.top, 64, 24);
    pixman_image_set_clip_region32(dest, nullptr);
    pixman_region32_fini(&clip);
    image.CopyFrom(back.data(), kW * 4, r);
  }
  void Turn() {
    for (size_t layer : kCharacters) layerPictures[layer] = distinct[turn++ % distinct.size()];
  }
};

std::map<std::string, double> times;  // real time per iteration, by benchmark name

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // The fastest repetition: the one least disturbed by other work on the machine.
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration) continue;
      auto [it, added] = times.emplace(r.benchmark_name(), r.GetAdjustedRealTime());
      if (!added) it->second = std::min(it->second, r.GetAdjustedRealTime());
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

void Setup() {
  InitBlitters();
  InitMatrixStack(128);
}

void FullOurs(benchmark::State& state) {
  OurFrame f;
  for (auto _ : state) f.Full();
}
void FullPixman(benchmark::State& state) {
  PeerFrame f;
  for (auto _ : state) f.Compose({0, 0, kW, kH});
}
void FullDistinctOurs(benchmark::State& state) {
  OurFrame f(kDistinct);
  for (auto _ : state) {
    f.Turn();
    f.Full();
  }
}
void FullDistinctPixman(benchmark::State& state) {
  PeerFrame f(kDistinct);
  for (auto _ : state) {
    f.Turn();
    f.Compose({0, 0, kW, kH});
  }
}
void GlyphOurs(benchmark::State& state) {
  OurFrame f;
  uint32_t colour = 0;
  for (auto _ : state) f.Glyph(colour++);
}
void GlyphPixman(benchmark::State& state) {
  PeerFrame f;
  for (auto _ : state) f.Compose(kGlyph);
}
void IdleOurs(benchmark::State& state) {
  OurFrame f;
  for (auto _ : state) f.Frame();
}

}  // namespace

BENCHMARK(FullOurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(FullPixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(FullDistinctOurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(FullDistinctPixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(GlyphOurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(GlyphPixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(IdleOurs)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  Setup();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nours / pixman (below 1: the scene graph is faster)\n");
  for (const char* work : {"Full", "FullDistinct", "Glyph"}) {
    auto ours = times.find(std::string(work) + "Ours"), peer = times.find(std::string(work) + "Pixman");
    if (ours != times.end() && peer != times.end() && peer->second > 0)
      std::printf("  %-12s %.2f\n", work, ours->second / peer->second);
  }
  auto idle = times.find("IdleOurs"), glyph = times.find("GlyphPixman");
  if (idle != times.end() && glyph != times.end() && glyph->second > 0)
    std::printf("  %-12s %.2f (idle frame against pixman's glyph frame; pixman alone keeps no tree)\n", "Idle",
                idle->second / glyph->second);
  benchmark::Shutdown();
  FreeMatrixStack();
  return 0;
}
