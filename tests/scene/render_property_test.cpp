// After any sequence of tree changes, the picture presented frame by frame equals a full redraw of
// the same tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "scene/canvas_sprite.h"
#include "scene/layer.h"
#include "scene_fixture.h"

namespace {

constexpr uint32_t kModes[] = {0, 2, 0x10000, 0x10002};

class RenderProperty : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    const uint32_t colours[] = {0xC02040, 0x30A0F0, 0x80FF10};
    for (uint32_t c : colours) {
      Surface* sheet = SolidSurface(24, 24, c);
      // Corners of partial transparency, so blends and transparent copies differ from plain copies.
      const Rect corner{0, 0, 8, 8};
      sheet->FillRect(&corner, c ^ 0xFFFFFF, 96);
      sheet->SetDirtyRect({});
      sheets_.push_back(sheet);
    }
    auto* a = new Layer;
    auto* b = new Layer;
    auto* c = new Layer;
    screen_->AddChild(a);
    screen_->AddChild(b);
    b->AddChild(c);
    layers_ = {screen_, a, b, c};
  }
  void TearDown() override {
    for (CellSprite* s : offstage_) s->Destroy();
    SceneTest::TearDown();
    for (Surface* s : sheets_) s->Release();
  }

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  float Coord(int range) { return float(Pick(range * 4) - range) / 2.0f; }  // halves, some off-screen

  std::vector<CellSprite*> OnStage() {
    std::vector<CellSprite*> out;
    for (NodeGroup* g : layers_)
      g->ForEachChild([&](Node* n) {
        if (auto* s = dynamic_cast<CellSprite*>(n)) out.push_back(s);
      });
    return out;
  }
  SpriteCell RandomCell() {
    SpriteCell cell;
    const int x = Pick(12), y = Pick(12);
    cell.width = int16_t(1 + Pick(24 - x));
    cell.height = int16_t(1 + Pick(24 - y));
    cell.source = {x, y, x + cell.width, y + cell.height};
    return cell;
  }
  CellSprite* NewSprite() {
    CellSprite* s;
    if (Pick(3) == 0) {
      auto* canvas = new CanvasSprite(4 + Pick(30), 4 + Pick(30));
      canvas->FillRect(nullptr, uint32_t(rng_()), uint32_t(Pick(256)));
      s = canvas;
    } else {
      SpriteCell cell = RandomCell();
      s = new CellSprite(sheets_[size_t(Pick(3))], Pick(2) ? &cell : nullptr, 0);
    }
    s->Params().mode = kModes[Pick(4)];
    s->Params().level = int16_t(Pick(257));
    s->SetPos(Coord(64), Coord(48));
    return s;
  }
  NodeGroup* RandomLayer() { return layers_[size_t(Pick(int(layers_.size())))]; }

  void RandomChange() {
    std::vector<CellSprite*> on = OnStage();
    CellSprite* s = on.empty() ? nullptr : on[size_t(Pick(int(on.size())))];
    const int op = Pick(13);
    ops_ += " " + std::to_string(op);
    switch (op) {
      case 0: RandomLayer()->AddChild(NewSprite()); break;
      case 1: {  // in front of a sibling, or appended
        NodeGroup* g = RandomLayer();
        g->InsertChild(NewSprite(), s && s->Parent() == g ? s : nullptr);
        break;
      }
      case 2:
        if (s) s->SetPos(Coord(64), Coord(48));
        break;
      case 3:
        if (s) Pick(2) ? s->Show() : s->Hide();
        break;
      case 4:
        if (s) {
          SpriteCell cell = RandomCell();
          s->SetCell(Pick(3) ? &cell : nullptr);
        }
        break;
      case 5:
        if (s && !dynamic_cast<CanvasSprite*>(s)) s->SetSurface(sheets_[size_t(Pick(3))]);
        break;
      case 6:  // drawing into a canvas, or into a sheet that several sprites may show
        if (s) {
          Surface* target = s->GetSurface();
          const int w = target->GetWidth(), h = target->GetRows();
          const int x = Pick(w), y = Pick(h);
          const Rect r{x, y, x + 1 + Pick(w - x), y + 1 + Pick(h - y)};
          target->FillRect(&r, uint32_t(rng_()), uint32_t(Pick(256)));
        }
        break;
      case 7:
        if (s) s->Destroy();
        break;
      case 8:  // off the stage and later back
        if (s) {
          s->Detach();
          offstage_.push_back(s);
        }
        break;
      case 9:
        if (!offstage_.empty()) {
          CellSprite* back = offstage_.back();
          offstage_.pop_back();
          RandomLayer()->AddChild(back);
          back->Show();
        }
        break;
      case 10: {  // a layer moves or is shown or hidden
        auto* layer = dynamic_cast<Layer*>(layers_[size_t(1 + Pick(3))]);
        if (Pick(3))
          layer->SetPos(Coord(16), Coord(16));
        else
          Pick(2) ? layer->Show() : layer->Hide();
        break;
      }
      case 11:  // a canvas someone else still holds leaves the screen
        if (auto* canvas = dynamic_cast<CanvasSprite*>(s)) {
          canvas->AddRef();
          canvas->Release();
          canvas->Show();
          offstage_.push_back(canvas);
        }
        break;
      case 12:
        if (s) s->Params().level = int16_t(Pick(257)), s->SetCell(nullptr);
        break;
    }
  }

  // Draws everything again and compares it with what the frames presented so far.
  void ExpectPresentedEqualsFullRedraw(int step) {
    RecordingPresenter full(64, 48);
    DrawContext context;
    context.target = screen_->BackSurface();
    screen_->Render(&full, 1, &context, 1);
    screen_->DirtyList()->Reset(screen_->MergeSetting());
    const auto& shown = recorder_.Image().Pixels();
    const auto& expected = full.Image().Pixels();
    for (size_t i = 0; i < shown.size(); ++i) {
      // The vector routines leave an odd last column to the plain ones, which may round a blend one
      // step apart, so where a rectangle is cut shows in the low bits of stacked blends. A stale
      // pixel is still far off.
      const int slack = MMXInUse ? 8 : 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const int a = int(shown[i] >> shift & 0xFF), b = int(expected[i] >> shift & 0xFF);
        ASSERT_LE(std::abs(a - b), slack)
            << "pixel (" << i % 64 << ", " << i / 64 << ") " << std::hex << shown[i] << " instead of " << expected[i]
            << std::dec << " after step " << step << ", changes" << ops_;
      }
    }
  }

  std::string ops_;
  std::mt19937 rng_;
  std::vector<Surface*> sheets_;
  std::vector<NodeGroup*> layers_;
  std::vector<CellSprite*> offstage_;
};

TEST_F(RenderProperty, IncrementalFramesEqualAFullRedraw) {
  const int vector = MMXInUse;
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    // Plain routines give the same pixel wherever a rectangle is cut; the vector ones nearly so.
    SetUseMMX(seed % 2 ? 0 : vector);
    SCOPED_TRACE(seed);
    rng_.seed(seed);
    screen_->SetMergeSetting(seed % 3 == 0 ? 1 : 0);  // from the next reset of the list on
    for (int step = 0; step < 300; ++step) {
      const int changes = Pick(4);
      ops_.clear();
      for (int i = 0; i < changes; ++i) RandomChange();
      if (Pick(20) == 0) screen_->SetSkip(Pick(3), 0);
      Frame();
      if (screen_->LastPresentRendered()) ExpectPresentedEqualsFullRedraw(step);
      if (HasFatalFailure()) return;
    }
    for (CellSprite* s : OnStage()) s->Destroy();
  }
  SetUseMMX(vector);
}

}  // namespace
