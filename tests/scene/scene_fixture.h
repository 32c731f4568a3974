// Shared set-up of the rendering tests: blit tables, the matrix stack, solid surfaces and a screen
// under a world root that presents into a recording presenter.
#pragma once
#include <gtest/gtest.h>

#include "pixel/row_ops.h"
#include "platform/presenter.h"
#include "scene/buffered_screen.h"
#include "scene/cell_sprite.h"
#include "scene/matrix_stack.h"
#include "scene/transform_group.h"
#include "surface/surface.h"

// A 32-bit surface of w x h filled with an opaque colour (0xRRGGBB), reference count 1.
inline Surface* SolidSurface(int w, int h, uint32_t colour) {
  Surface* s = CreateSurface(32);
  s->Create(w, h);
  s->FillRect(nullptr, colour, 255);
  s->SetDirtyRect({});
  return s;
}

class SceneTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kClear = 0xFF000000;  // transparent black, as a cleared screen holds it

  void SetUp() override {
    InitBlitters();
    InitMatrixStack(128);
    root_ = new TransformGroup;
    screen_ = new BufferedScreen;
    screen_->SetSize(64, 48);
    root_->AddChild(screen_);
    context_.presenter = &recorder_;
    Frame();  // the new screen presents itself whole, cleared
    recorder_.ClearLog();
  }
  void TearDown() override {
    root_->Destroy();
    EXPECT_EQ(MatrixStackDepth(), 0);
    FreeMatrixStack();
  }
  // One frame of the frame function's draw.
  void Frame() { root_->Draw(&context_); }
  CellSprite* AddSprite(NodeGroup* parent, Surface* s, float x, float y, uint32_t mode = 0) {
    auto* sprite = new CellSprite(s, nullptr, mode);
    sprite->SetPos(x, y);
    parent->AddChild(sprite);
    return sprite;
  }
  uint32_t Shown(int x, int y) const { return recorder_.Image().At(x, y); }

  TransformGroup* root_ = nullptr;
  BufferedScreen* screen_ = nullptr;
  RecordingPresenter recorder_{64, 48};
  DrawContext context_;
};
