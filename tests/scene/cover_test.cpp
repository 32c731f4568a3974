// The screen leaves out the clear, and the sprites drawn before it, under a sprite that paints over
// the whole rectangle being redrawn. Every scene here is rendered twice, once as it stands and once
// behind a plain node that stops the look ahead (so every rectangle is cleared and drawn whole), and
// the two back surfaces must match byte for byte, frame after frame.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "pixel/blt_params.h"
#include "scene/draw_context.h"
#include "scene/layer.h"
#include "scene_fixture.h"

namespace {

constexpr int kW = 64, kH = 48;

// A w x h picture: colours from the seed, T by the shape (0 opaque ... 255 clear).
enum class Shape { Opaque, Soft, Half };
Surface* Picture(int w, int h, uint32_t seed, Shape shape) {
  Surface* s = CreateSurface(32);
  s->Create(w, h);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(s->PixelAddress(0, y));
    for (int x = 0; x < w; ++x) {
      uint32_t t = 0;
      if (shape == Shape::Soft) {
        const int dx = 2 * x - w + 1, dy = 2 * y - h + 1;
        const int r = dx * dx * 100 / (w * w) + dy * dy * 100 / (h * h);
        t = r < 50 ? 0 : r < 100 ? uint32_t(r - 50) * 5 : 255;
      } else if (shape == Shape::Half) {
        t = 128;
      }
      row[x] = t << 24 | ((uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u ^ seed) & 0xFFFFFF);
    }
  }
  s->SetDirtyRect({});
  return s;
}

// Counts the draws that the cover's look ahead left out, and those of a rectangle it had left out
// (the screen falling back to drawing it again).
struct ProbeSprite : CellSprite {
  int skipped = 0, redrawn = 0;
  std::vector<Rect> skippedClips;  // of the current frame
  ProbeSprite(Surface* s, uint32_t mode) : CellSprite(s, nullptr, mode) {}
  void Draw(DrawContext* context) override {
    if (context && context->cover && context->cover != this) {
      ++skipped;
      skippedClips.push_back(context->clip);
    } else if (context) {
      for (const Rect& r : skippedClips) redrawn += r == context->clip;
    }
    CellSprite::Draw(context);
  }
};

// One screen under a world root; with plain set, a bare node heads the screen's children.
struct World {
  TransformGroup* root = new TransformGroup;
  BufferedScreen* screen = new BufferedScreen;
  RecordingPresenter recorder{kW, kH};
  DrawContext context;
  std::vector<CellSprite*> sprites;
  std::vector<Layer*> layers;

  explicit World(bool plain) {
    screen->SetSize(kW, kH);
    root->AddChild(screen);
    if (plain) screen->AddChild(new Node);
    context.presenter = &recorder;
  }
  ~World() { root->Destroy(); }
  Layer* AddLayer(NodeGroup* parent = nullptr) {
    auto* layer = new Layer;
    (parent ? parent : screen)->AddChild(layer);
    layers.push_back(layer);
    return layer;
  }
  ProbeSprite* Add(NodeGroup* parent, Surface* s, int x, int y, uint32_t mode, int16_t level = 32) {
    auto* sprite = new ProbeSprite(s, mode);
    sprite->Params().level = level;
    sprite->SetPos(float(x), float(y));
    parent->AddChild(sprite);
    sprites.push_back(sprite);
    return sprite;
  }
  ProbeSprite* Probe(size_t i) const { return static_cast<ProbeSprite*>(sprites[i]); }
  // Fills the whole back surface with a pattern, so that a pixel the frame should have written but
  // did not keeps it.
  void Poison(int frame) {
    Surface* back = screen->BackSurface();
    for (int y = 0; y < kH; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(back->PixelAddress(0, y));
      for (int x = 0; x < kW; ++x) row[x] = 0x5A000000u ^ uint32_t(x * 73 + y * 151 + frame * 977);
    }
  }
  void Frame() {
    for (size_t i = 0; i < sprites.size(); ++i) Probe(i)->skippedClips.clear();
    root->Draw(&context);
  }
  std::vector<uint32_t> Back() const {
    std::vector<uint32_t> px;
    Surface* back = screen->BackSurface();
    for (int y = 0; y < kH; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(back->PixelAddress(0, y));
      px.insert(px.end(), row, row + kW);
    }
    return px;
  }
};

struct Pictures {
  Surface* opaque = Picture(kW, kH, 1, Shape::Opaque);  // the whole screen
  Surface* patch = Picture(20, 20, 2, Shape::Opaque);   // a background that covers part of it
  Surface* soft = Picture(16, 12, 3, Shape::Soft);      // a character with a soft edge
  Surface* half = Picture(kW, kH, 4, Shape::Half);      // half transparent everywhere
  Surface* tclear = Picture(kW, kH, 5, Shape::Soft);    // a whole-screen picture with clear corners
  Surface* small = Picture(6, 5, 6, Shape::Opaque);
  ~Pictures() {
    for (Surface* s : {opaque, patch, soft, half, tclear, small}) s->Release();
  }
};

struct Case {
  std::string name;
  std::function<void(World&, Pictures&)> build;
  std::vector<std::function<void(World&)>> steps;  // run before frames 2, 3, ...
  int merge = 0;
  // Per probe index: whether some frame left it out (true) or none did (false); others unchecked.
  std::vector<std::pair<size_t, bool>> expectSkipped;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const uint32_t kCopy = 0, kAlpha = kBltSourceAlpha, kBlend = BltMode(BlitOp::Blend),
               kBlendAlpha = BltMode(BlitOp::Blend, 0, kBltSourceAlpha);

std::vector<Case> Cases() {
  std::vector<Case> cases;
  // An opaque background under shaped characters: the background covers every rectangle.
  cases.push_back({"OpaqueBackgroundUnderShapedSprites",
                   [](World& w, Pictures& p) {
                     Layer* scene = w.AddLayer();
                     w.Add(scene, p.small, 3, 3, kCopy);  // under the background: never shows
                     w.Add(scene, p.opaque, 0, 0, kCopy);
                     w.Add(scene, p.soft, 5, 6, kAlpha);
                     w.Add(scene, p.soft, 20, 10, kBlendAlpha, 20);
                   },
                   {[](World& w) { w.sprites[2]->SetPos(9, 8); }, [](World& w) { w.sprites[3]->SetPos(-4, 40); },
                    [](World& w) { w.sprites[0]->SetPos(50, 40); }},
                   0,
                   {{0, true}, {1, false}, {2, false}}});
  // A patch that covers the rectangle exactly, and one that misses it by a pixel on each side.
  for (int miss = 0; miss < 5; ++miss) {
    static const char* kNames[] = {"SpriteExactlyCoveringTheRect", "OnePixelShortLeft", "OnePixelShortTop",
                                   "OnePixelShortRight", "OnePixelShortBottom"};
    cases.push_back({kNames[miss],
                     [miss](World& w, Pictures& p) {
                       Layer* scene = w.AddLayer();
                       w.Add(scene, p.opaque, 0, 0, kAlpha);  // opaque, but composited: never a cover
                       w.Add(scene, p.soft, 10, 10, kAlpha);
                       // The moving sprite's old and new rectangles span (10, 10)-(30, 30) with miss 0.
                       const int dx[] = {0, 1, 0, -1, 0}, dy[] = {0, 0, 1, 0, -1};
                       w.Add(scene, p.patch, 10 + dx[miss], 10 + dy[miss], kCopy);
                       w.Add(scene, p.soft, 10, 10, kAlpha);
                     },
                     {[](World& w) { w.sprites[3]->SetPos(14, 18); }},
                     0,
                     {{1, miss == 0}, {0, miss == 0}}});
  }
  // Blends and composited copies never cover: what lies below shows through (or might).
  for (int variant = 0; variant < 5; ++variant) {
    static const char* kNames[] = {"HalfLevelBlendIsNoCover", "CompositedOpaqueCopyIsNoCover",
                                   "CompositedHalfClearIsNoCover", "FullLevelBlendCovers",
                                   "BlendAboveFullLevelIsNoCover"};
    const uint32_t modes[] = {kBlend, kAlpha, kAlpha, kBlend, kBlend};
    const int16_t levels[] = {128, 32, 32, 256, 300};
    cases.push_back({kNames[variant],
                     [=](World& w, Pictures& p) {
                       Layer* scene = w.AddLayer();
                       w.Add(scene, p.soft, 4, 4, kAlpha);
                       w.Add(scene, variant == 2 ? p.half : p.opaque, 0, 0, modes[variant], levels[variant]);
                       w.Add(scene, p.soft, 30, 20, kAlpha);
                     },
                     {[](World& w) { w.sprites[0]->SetPos(8, 9); }, [](World& w) { w.sprites[2]->SetPos(31, 21); }},
                     0,
                     {{0, variant == 3}}});
  }
  // A plain copy of a picture with clear pixels still writes every pixel, T bytes and all.
  cases.push_back({"PlainCopyOfAShapedPictureCovers",
                   [](World& w, Pictures& p) {
                     Layer* scene = w.AddLayer();
                     w.Add(scene, p.soft, 4, 4, kAlpha);
                     w.Add(scene, p.tclear, 0, 0, kCopy);
                     w.Add(scene, p.soft, 40, 30, kBlendAlpha, 16);
                   },
                   {[](World& w) { w.sprites[0]->SetPos(1, 2); }, [](World& w) { w.sprites[2]->SetPos(2, 30); }},
                   0,
                   {{0, true}}});
  // Hidden covers and covers in hidden groups do not count; showing them again does.
  cases.push_back({"HiddenSpriteAndHiddenLayer",
                   [](World& w, Pictures& p) {
                     Layer* scene = w.AddLayer();
                     w.Add(scene, p.soft, 4, 4, kAlpha);
                     w.Add(scene, p.opaque, 0, 0, kCopy)->Hide();
                     Layer* inner = w.AddLayer(scene);
                     w.Add(inner, p.opaque, 0, 0, kCopy);
                     inner->Hide();
                     w.Add(scene, p.soft, 30, 20, kAlpha);
                   },
                   {[](World& w) { w.sprites[0]->SetPos(8, 9); }, [](World& w) { w.sprites[1]->Show(); },
                    [](World& w) {
                      w.sprites[1]->Hide();
                      w.layers[1]->Show();
                    },
                    [](World& w) { w.sprites[3]->SetPos(1, 1); }},
                   0,
                   {}});
  // Covers placed through moved, scaled and rotated layers, and with the merge setting, separate
  // rectangles of which some are covered and some not.
  for (int merge = 0; merge < 2; ++merge)
    cases.push_back({merge ? "TransformsWithSeparateRectangles" : "Transforms",
                     [](World& w, Pictures& p) {
                       Layer* scene = w.AddLayer();
                       w.Add(scene, p.soft, 2, 2, kAlpha);
                       Layer* moved = w.AddLayer(scene);
                       moved->SetPos(5, 7);
                       w.Add(moved, p.patch, 3, 2, kCopy);
                       Layer* scaled = w.AddLayer(scene);
                       scaled->SetScale(2, 2, 1);
                       w.Add(scaled, p.patch, 16, 10, kCopy);
                       Layer* turned = w.AddLayer(scene);
                       turned->SetTransformFlags(TransformNode::kUseRotation);
                       turned->SetRotation(0, 0, 16384);
                       w.Add(turned, p.small, 10, -40, kCopy);
                       w.Add(scene, p.soft, 40, 30, kAlpha);
                     },
                     {[](World& w) { w.sprites[0]->SetPos(9, 10); }, [](World& w) { w.layers[1]->SetPos(4, 7); },
                      [](World& w) { w.sprites[4]->SetPos(36, 28); }, [](World& w) { w.sprites[2]->SetPos(15, 11); },
                      [](World& w) { w.sprites[3]->SetPos(11, -39); }},
                     merge,
                     {{0, merge == 1}}});
  // Cells that the blit cuts short: a source rectangle reaching past the picture, a cell larger
  // than its source, a source clip that leaves nothing.
  cases.push_back({"CellsTheBlitCutsShort",
                   [](World& w, Pictures& p) {
                     Layer* scene = w.AddLayer();
                     w.Add(scene, p.soft, 4, 4, kAlpha);
                     CellSprite* past = w.Add(scene, p.patch, 0, 0, kCopy);
                     SpriteCell cell{40, 40, 0, 0, {-5, -5, 35, 35}, 0};
                     past->SetCell(&cell);
                     CellSprite* wide = w.Add(scene, p.small, 30, 20, kCopy);
                     SpriteCell big{30, 25, 0, 0, {0, 0, 6, 5}, 0};
                     wide->SetCell(&big);
                     w.Add(scene, p.soft, 31, 21, kAlpha);
                   },
                   {[](World& w) { w.sprites[0]->SetPos(6, 6); }, [](World& w) { w.sprites[3]->SetPos(33, 22); },
                    [](World& w) { w.sprites[0]->SetPos(1, 1); }},
                   0,
                   {{0, false}}});
  // A node the look ahead does not know stops it: a cover after it is drawn the plain way.
  cases.push_back({"UnknownNodeStopsTheLookAhead",
                   [](World& w, Pictures& p) {
                     Layer* scene = w.AddLayer();
                     w.Add(scene, p.soft, 4, 4, kAlpha);
                     scene->AddChild(new Node);
                     w.Add(scene, p.opaque, 0, 0, kCopy);
                     w.Add(scene, p.soft, 20, 20, kAlpha);
                   },
                   {[](World& w) { w.sprites[0]->SetPos(5, 5); }},
                   0,
                   {{0, false}}});
  // A sprite that shows the back surface itself reads what was drawn before it.
  cases.push_back({"SpriteShowingTheBackSurface",
                   [](World& w, Pictures& p) {
                     Layer* scene = w.AddLayer();
                     w.Add(scene, p.soft, 4, 4, kAlpha);
                     w.Add(scene, w.screen->BackSurface(), 0, 0, kCopy);
                     w.Add(scene, p.soft, 20, 20, kAlpha);
                   },
                   {[](World& w) { w.sprites[0]->SetPos(5, 5); }},
                   0,
                   {{0, false}}});
  // A back surface with an origin: the blits land elsewhere than the clear.
  cases.push_back({"BackSurfaceWithAnOrigin",
                   [](World& w, Pictures& p) {
                     w.screen->BackSurface()->SetOrigin(3, 2);
                     Layer* scene = w.AddLayer();
                     w.Add(scene, p.soft, 4, 4, kAlpha);
                     w.Add(scene, p.opaque, 0, 0, kCopy);
                     w.Add(scene, p.soft, 20, 20, kAlpha);
                   },
                   {[](World& w) { w.sprites[0]->SetPos(5, 5); }, [](World& w) { w.sprites[2]->SetPos(2, 3); }},
                   0,
                   {{0, false}}});
  return cases;
}

class CoverTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    InitBlitters();
    InitMatrixStack(128);
  }
  void TearDown() override { FreeMatrixStack(); }
};

TEST_P(CoverTest, RendersAsIfEveryRectangleWereClearedAndDrawnWhole) {
  const Case& c = GetParam();
  for (int mmx = 0; mmx < 2; ++mmx) {
    const int saved = MMXInUse;
    MMXInUse = mmx ? saved : 0;
    {
      Pictures pictures;
      World fast(false), plain(true);
      for (World* w : {&fast, &plain}) {
        w->screen->SetMergeSetting(c.merge);
        c.build(*w, pictures);
      }
      for (size_t frame = 0; frame <= c.steps.size(); ++frame) {
        if (frame > 0)
          for (World* w : {&fast, &plain}) c.steps[frame - 1](*w);
        for (World* w : {&fast, &plain}) {
          w->Poison(int(frame));
          w->Frame();
        }
        ASSERT_EQ(fast.Back(), plain.Back()) << "frame " << frame << (mmx ? "" : " (plain rows)");
        ASSERT_EQ(fast.recorder.Image().Pixels(), plain.recorder.Image().Pixels()) << "frame " << frame;
        ASSERT_EQ(fast.recorder.Rects(), plain.recorder.Rects()) << "frame " << frame;
        EXPECT_EQ(fast.screen->BackSurface()->DirtyRect(), plain.screen->BackSurface()->DirtyRect());
      }
      for (const auto& [index, skipped] : c.expectSkipped)
        EXPECT_EQ(fast.Probe(index)->skipped > 0, skipped) << "sprite " << index;
      for (size_t i = 0; i < plain.sprites.size(); ++i) {
        EXPECT_EQ(fast.Probe(i)->redrawn, 0) << "sprite " << i;
        EXPECT_EQ(plain.Probe(i)->skipped, 0);
      }
    }
    MMXInUse = saved;
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, CoverTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
