/*
 * Checks the sprites that show a surface or a canvas of their own, and the tracker that finds the
 * rectangle under the pointer. The sprite tests cover how a cell is chosen, who gives back a
 * surface, which area a drawn-on canvas reports and how a hit test converts its point. Those that
 * need a picture hang the sprite below the fixture's screen and draw a frame; the others ask the
 * objects directly.
 */
#include <gtest/gtest.h>

#include "scene/canvas_sprite.h"
#include "scene/hover_tracker.h"
#include "scene/layer.h"
#include "scene_fixture.h"

namespace {

TEST_F(SceneTest, CellDefaultsAndSetCell) {
  Surface* s = SolidSurface(30, 20, 0x00FF00);
  CellSprite sprite(s, nullptr, 0x10002);
  EXPECT_EQ(sprite.Cell().width, 30);
  EXPECT_EQ(sprite.Cell().source, (Rect{0, 0, 30, 20}));
  EXPECT_EQ(sprite.Params().level, 32);
  EXPECT_EQ(sprite.Pending(), kChangeMoved);

  CellSprite empty(nullptr, nullptr, 0);
  EXPECT_EQ(empty.Cell().width, 0);
  // A null cell means the whole surface, so it needs a surface to take its size from. SetSurface
  // leaves the cell alone, and the second SetCell(nullptr) is what brings the width from 0 to 30.
  empty.SetCell(nullptr);  // no surface: nothing, not even a change
  EXPECT_EQ(empty.Pending(), kChangeMoved);
  empty.SetSurface(s);
  EXPECT_EQ(empty.Cell().width, 0);  // the cell is kept
  empty.SetCell(nullptr);
  EXPECT_EQ(empty.Cell().width, 30);
  EXPECT_EQ(empty.Pending(), kChangeMoved | kChangeAppearance);
  s->Release();
}

TEST_F(SceneTest, OwnedSurfaceIsReleased) {
  Surface* s = SolidSurface(4, 4, 0);
  // This second reference is the one the sprite gives back when destroyed; the first stays with
  // the test, so the count ends at 1.
  s->AddRef();
  auto* sprite = new CellSprite(s, nullptr, 0);
  sprite->SetOwnsSurface(1);
  sprite->Destroy();
  EXPECT_EQ(s->RefCount(), 1);
  s->Release();
}

TEST_F(SceneTest, CanvasReportsOnlyWhatWasDrawn) {
  auto* canvas = new CanvasSprite(100, 50);
  canvas->SetPos(200 - 180, 10);
  screen_->AddChild(canvas);
  Frame();
  screen_->DirtyList()->Reset(1);
  // A "glyph" of 8 x 16 at (10, 20) in the canvas.
  const Rect glyph{10, 20, 18, 36};
  canvas->FillRect(&glyph, 0xFFFFFF, 255);
  DirtyRectList list;
  list.Reset(1);
  screen_->HandleMessage(Msg::CollectDirty, ToArg(screen_), ToArg(&list));
  // The same part of the old and of the new bounds, once.
  ASSERT_EQ(list.Count(), 1);
  // The canvas stands at 20,10, so the glyph's 10,20 to 18,36 becomes 30,30 to 38,46. The rest of
  // the 100 x 50 canvas is not reported.
  EXPECT_EQ(list.Item(0), (Rect{30, 30, 38, 46}));
  screen_->DirtyList()->Reset(0);
  Frame();
  EXPECT_EQ(canvas->DirtyRect(), (Rect{}));
  EXPECT_EQ(Shown(31, 31), 0x00FFFFFFu);
}

TEST_F(SceneTest, CanvasReleaseWithASecondReference) {
  const int before = LiveSurfaces;
  auto* canvas = new CanvasSprite(8, 8);
  canvas->FillRect(nullptr, 0xFF0000, 255);
  screen_->AddChild(canvas);
  Frame();
  EXPECT_EQ(Shown(1, 1), 0x00FF0000u);
  canvas->AddRef();
  // Destroy() detaches the canvas and drops one of two references; the returned 1 is what remains.
  // The surface goes with the last Release().
  EXPECT_EQ(canvas->Destroy(), 1);  // leaves the screen, stays alive
  EXPECT_EQ(canvas->Parent(), nullptr);
  EXPECT_EQ(screen_->GetLastChild(), nullptr);
  Frame();
  EXPECT_EQ(Shown(1, 1), kClear);
  canvas->FillRect(nullptr, 0x00FF00, 255);  // still a valid surface
  EXPECT_EQ(canvas->Release(), 0);
  EXPECT_EQ(LiveSurfaces, before);
}

TEST_F(SceneTest, CanvasOfASizeThatCannotBeMadeIsEmpty) {
  for (auto [w, h] : {std::pair{-5, 10}, {0, 0}, {100000, 100000}}) {
    auto* canvas = new CanvasSprite(w, h);
    EXPECT_EQ(canvas->Bits(), nullptr);
    EXPECT_EQ(canvas->Cell().width, 0);
    // Fills with and without a rectangle must cope with null bits.
    canvas->FillRect(nullptr, 0xFFFFFF, 255);
    const Rect part{0, 0, 10, 10};
    canvas->FillRect(&part, 0xFFFFFF, 255);
    screen_->AddChild(canvas);
    Frame();
    EXPECT_TRUE(recorder_.Rects().empty());
    canvas->Release();
  }
}

TEST_F(SceneTest, CellSpriteHitTest) {
  Surface* s = SolidSurface(10, 10, 0);
  auto* group = new TransformGroup;
  root_->AddChild(group);
  group->SetPos(100, 100);
  CellSprite* low = AddSprite(group, s, 0, 0);
  CellSprite* high = AddSprite(group, s, 5, 5);
  struct Case {
    Point in;
    Node* hit;
    Point after;
  };
  // Points are given in the coordinates of the group's parent. A hit rewrites the point to the
  // sprite's own: 107 less the group's 100 less the 5 of high gives 2. A miss leaves the point as
  // it came. Where both sprites overlap, the later child wins, as it is drawn on top.
  const Case cases[] = {
      {{107, 107}, high, {2, 2}},
      {{102, 102}, low, {2, 2}},
      {{110, 104}, nullptr, {110, 104}},  // right edge of low is outside; high starts at y 105
      {{99, 100}, nullptr, {99, 100}},
  };
  for (const Case& c : cases) {
    Point p = c.in;
    Node* result = nullptr;
    EXPECT_EQ(group->HandleMessage(Msg::HitTest, ToArg(&p), ToArg(&result)), c.hit ? 1 : 0);
    EXPECT_EQ(result, c.hit);
    EXPECT_EQ(p, c.after);
  }
  high->Hide();
  Point p{107, 107};
  Node* result = nullptr;
  group->HandleMessage(Msg::HitTest, ToArg(&p), ToArg(&result));
  EXPECT_EQ(result, low);
  s->Release();
}

TEST(HoverTrackerTest, Sequences) {
  const Rect buttons[] = {{0, 0, 10, 10}, {20, 0, 30, 10}};
  struct Step {
    int x, y;
    int result, changed, previous;
  };
  // Columns after the point: the index hit or -1, whether it changed, and the index from the
  // update before. One tracker runs through the rows, so their order matters.
  const Step steps[] = {
      {50, 50, -1, 1, -1},  // the first update always reports a change
      {50, 50, -1, 0, -1}, {5, 5, 0, 1, -1},
      {5, 5, 0, 0, 0},    // a new item's point is not remembered, so this counts as a move
      {6, 5, 0, 0, 0},    // moved on the same item: no change
      {10, 5, -1, 1, 0},  // half-open: x = right is outside
      {25, 5, 1, 1, -1},   {5, 5, 0, 1, 1},
  };
  HoverTracker t;
  t.Reset();
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << s.x << "," << s.y);
    EXPECT_EQ(t.Update(buttons, 2, s.x, s.y, nullptr), s.result);
    EXPECT_EQ(t.changed, s.changed);
    EXPECT_EQ(t.previous, s.previous);
    EXPECT_EQ(t.current, s.result);
  }
}

TEST_F(SceneTest, HoverTrackerInANodesCoordinates) {
  auto* layer = new Layer;
  screen_->AddChild(layer);
  layer->SetPos(100, 200);
  const Rect buttons[] = {{0, 0, 10, 10}};
  HoverTracker t;
  // The layer's position is taken off the point: 105,205 becomes 5,5 and hits, while 5,5 becomes
  // -95,-195 and misses.
  EXPECT_EQ(t.Update(buttons, 1, 105, 205, layer), 0);
  EXPECT_EQ(t.Update(buttons, 1, 5, 5, layer), -1);
}

}  // namespace
