/*
 * Checks which rectangles a buffered screen gathers, redraws and presents. The first tests drive
 * DirtyRectList alone, in its joining and its separate mode; the collection tests mostly send the
 * screen the messages that gather and commit changes, without drawing; the rest draw frames and
 * compare the recorded presentation and single pixels. The fixture has already drawn one frame and
 * emptied the log, so what a test records is its own doing. An opaque pixel is expected with 0 in
 * its top byte, a cleared one with 255.
 */
#include <gtest/gtest.h>

#include <vector>

#include "scene/dirty_rect_list.h"
#include "scene/layer.h"
#include "scene_fixture.h"

namespace {

TEST(DirtyRectListTest, UnionWithMergeFlagZero) {
  DirtyRectList list;
  list.Reset(0);
  list.Add({0, 0, 10, 10});
  list.Add({20, 20, 30, 30});
  list.Add({5, 5, 5, 9});  // empty: contributes nothing
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Item(0), (Rect{0, 0, 30, 30}));
}

TEST(DirtyRectListTest, SeparateRectangles) {
  struct Step {
    Rect add;
    int count;
    std::vector<Rect> items;
  };
  // The steps share one list, so each row builds on the rows above it. Emptied items keep their
  // slots: after the last row the count is 3 although a single rectangle still has an area.
  const Step steps[] = {
      {{0, 0, 10, 10}, 1, {{0, 0, 10, 10}}},
      {{2, 2, 8, 8}, 1, {{0, 0, 10, 10}}},  // inside an item: nothing
      {{20, 0, 30, 10}, 2, {{0, 0, 10, 10}, {20, 0, 30, 10}}},
      // covers both: they are emptied in place and it is appended
      {{-1, -1, 31, 11}, 3, {{}, {}, {-1, -1, 31, 11}}},
  };
  DirtyRectList list;
  list.Reset(1);
  for (const Step& s : steps) {
    list.Add(s.add);
    ASSERT_EQ(list.Count(), s.count);
    for (int i = 0; i < s.count; ++i) EXPECT_EQ(list.Item(i), s.items[size_t(i)]) << i;
  }
}

TEST(DirtyRectListTest, AFullListFoldsIntoOneUnion) {
  DirtyRectList list;
  list.Reset(1);
  // Squares of one pixel with a one-pixel gap, so none contains another and each takes a slot. The
  // last, i = 499, spans x 998 to 999, which gives the union its right edge.
  for (int i = 0; i < DirtyRectList::kCapacity; ++i) list.Add({i * 2, 0, i * 2 + 1, 1});
  EXPECT_EQ(list.Count(), DirtyRectList::kCapacity);
  list.Add({0, 50, 1, 60});  // the 501st: kept, in the union of everything
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Item(0), (Rect{0, 0, 999, 60}));
  list.Add({5, 5, 6, 6});  // contained
  EXPECT_EQ(list.Count(), 1);
}

class CollectTest : public SceneTest {
 protected:
  // The rectangles the next collection pass adds, kept separate.
  std::vector<Rect> Collect() {
    // A list of the test's own in separate mode keeps old and new rectangles apart, where the
    // screen's own list would join them.
    DirtyRectList list;
    list.Reset(1);
    screen_->HandleMessage(Msg::CollectDirty, ToArg(screen_), ToArg(&list));
    std::vector<Rect> out;
    for (int i = 0; i < list.Count(); ++i)
      if (!list.Item(i).IsEmpty()) out.push_back(list.Item(i));
    return out;
  }
  // Ends a pass: the next Collect() reports just what changed afterwards.
  void Commit() { screen_->HandleMessage(Msg::CommitDirty, 0, 0); }
};

TEST_F(CollectTest, SpritesReportTheirOldAndNewRectangles) {
  Surface* red = SolidSurface(10, 10, 0xFF0000);
  auto* layer = new Layer;
  screen_->AddChild(layer);
  CellSprite* a = AddSprite(layer, red, 5, 5);
  CellSprite* b = AddSprite(layer, red, 8, 8);
  EXPECT_EQ(Collect(), (std::vector<Rect>{{5, 5, 15, 15}, {8, 8, 18, 18}}));
  Commit();
  EXPECT_EQ(Collect(), std::vector<Rect>{});  // nothing pending: nothing, though b overlaps a

  a->SetPos(20, 4);
  EXPECT_EQ(Collect(), (std::vector<Rect>{{5, 5, 15, 15}, {20, 4, 30, 14}}));
  Commit();

  b->Hide();  // its old area once, then nothing
  EXPECT_EQ(Collect(), (std::vector<Rect>{{8, 8, 18, 18}}));
  Commit();
  EXPECT_EQ(Collect(), std::vector<Rect>{});

  layer->SetPos(1, 2);  // moves everything below it
  // a stands at 20,4 within the layer, so the offset 1,2 takes it to 21,6. b is hidden and its old
  // area already committed, so it adds nothing.
  EXPECT_EQ(Collect(), (std::vector<Rect>{{20, 4, 30, 14}, {21, 6, 31, 16}}));
  Commit();
  // The flag reaches b although b is hidden. The exact comparisons hold because the commit above
  // left nothing pending.
  layer->HandleMessage(Msg::Invalidate, kChangeAppearance, 0);
  EXPECT_EQ(a->Pending(), kChangeAppearance);
  EXPECT_EQ(b->Pending(), kChangeAppearance);
  red->Release();
}

TEST_F(CollectTest, DetachReportsOnlyADrawnSprite) {
  Surface* red = SolidSurface(10, 10, 0xFF0000);
  CellSprite* fresh = AddSprite(screen_, red, 0, 0);
  fresh->Destroy();  // never drawn: no rectangle
  EXPECT_EQ(screen_->DirtyList()->Count(), 0);
  CellSprite* drawn = AddSprite(screen_, red, 3, 4);
  Frame();
  // The area has to reach the screen's list at the moment of detaching, since a later pass can no
  // longer find the sprite.
  drawn->Destroy();
  EXPECT_EQ(screen_->DirtyList()->Count(), 1);
  EXPECT_EQ(screen_->DirtyList()->Item(0), (Rect{3, 4, 13, 14}));
  Frame();
  EXPECT_EQ(Shown(5, 5), kClear);
  red->Release();
}

TEST_F(SceneTest, RenderClearsRedrawsAndPresents) {
  Surface* red = SolidSurface(10, 10, 0xFF0000);
  Surface* blue = SolidSurface(10, 10, 0x0000FF);
  CellSprite* r = AddSprite(screen_, red, 10, 10);
  AddSprite(screen_, blue, 15, 15);  // on top
  Frame();
  EXPECT_EQ(recorder_.Rects(), (std::vector<Rect>{{10, 10, 25, 25}}));
  EXPECT_EQ(Shown(12, 12), 0x00FF0000u);
  EXPECT_EQ(Shown(17, 17), 0x000000FFu);
  EXPECT_EQ(Shown(5, 5), kClear);
  EXPECT_TRUE(screen_->LastPresentRendered());

  recorder_.ClearLog();
  r->SetPos(30, 30);
  Frame();
  // The old place, 10 to 20, and the new one, 30 to 40, joined. The blue sprite did not change but
  // lies inside, so it must be drawn again after the clearing.
  EXPECT_EQ(recorder_.Rects(), (std::vector<Rect>{{10, 10, 40, 40}}));
  EXPECT_EQ(Shown(12, 12), kClear);
  EXPECT_EQ(Shown(17, 17), 0x000000FFu);  // redrawn where the red one left
  EXPECT_EQ(Shown(35, 35), 0x00FF0000u);
  EXPECT_EQ(screen_->DirtyList()->Count(), 0);

  recorder_.ClearLog();
  Frame();  // idle
  EXPECT_TRUE(recorder_.Rects().empty());
  red->Release();
  blue->Release();
}

TEST_F(SceneTest, SkipCadence) {
  Surface* red = SolidSurface(4, 4, 0xFF0000);
  CellSprite* s = AddSprite(screen_, red, 0, 0);
  // Each rendered call is followed by three skipped ones, hence 1, 5, 9. The move made before call
  // 2 must not get lost meanwhile: it stays pending and shows at call 5.
  screen_->SetSkip(3, 0);
  std::vector<int> rendered;
  for (int call = 1; call <= 9; ++call) {
    if (call == 2) s->SetPos(20, 20);
    Frame();
    if (screen_->LastPresentRendered()) rendered.push_back(call);
    if (call == 4) {
      EXPECT_EQ(Shown(21, 21), kClear);
    } else if (call == 5) {
      EXPECT_EQ(Shown(21, 21), 0x00FF0000u);
    }
  }
  EXPECT_EQ(rendered, (std::vector<int>{1, 5, 9}));
  red->Release();
}

TEST_F(SceneTest, RepaintRectDrawsAtOnceAndAgainNextFrame) {
  Surface* red = SolidSurface(10, 10, 0xFF0000);
  AddSprite(screen_, red, 0, 0);
  Frame();
  recorder_.ClearLog();
  Rect paint{0, 0, 64, 48};
  // The message argument carries no type, so the recorder becomes a Presenter pointer first; a
  // base-class pointer need not hold the same address.
  screen_->HandleMessage(Msg::RepaintRect, ToArg(&paint), ToArg(static_cast<Presenter*>(&recorder_)));
  EXPECT_EQ(recorder_.Rects(), (std::vector<Rect>{paint}));
  // The painted rectangle also stays in the dirty list, so the next frame presents it again though
  // nothing changed.
  EXPECT_EQ(screen_->DirtyList()->Count(), 1);
  recorder_.ClearLog();
  Frame();
  EXPECT_EQ(recorder_.Rects(), (std::vector<Rect>{paint}));
  red->Release();
}

TEST_F(SceneTest, SnapshotCopiesThePicture) {
  Surface* red = SolidSurface(10, 10, 0xFF0000);
  AddSprite(screen_, red, 0, 0);
  Frame();
  Surface* shot = screen_->Snapshot();
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->GetWidth(), 64);
  EXPECT_EQ(*reinterpret_cast<uint32_t*>(shot->PixelAddress(1, 1)), 0x00FF0000u);
  shot->Release();
  red->Release();
}

TEST_F(SceneTest, AScreenThatCannotBeMadeDrawsNothing) {
  screen_->SetSize(100000, 100000);
  EXPECT_TRUE(screen_->ScreenRect().IsEmpty());
  Surface* red = SolidSurface(10, 10, 0xFF0000);
  AddSprite(screen_, red, 0, 0);
  Frame();
  EXPECT_TRUE(recorder_.Rects().empty());
  // A usable size revives the same screen, and the sprite added in the meantime appears without
  // being touched.
  screen_->SetSize(64, 48);
  Frame();
  EXPECT_EQ(Shown(1, 1), 0x00FF0000u);
  red->Release();
}

TEST_F(SceneTest, ScreenWithACursorSheet) {
  Surface* sheet = SolidSurface(128, 16, 0xFFFFFF);
  SpriteCell cell{16, 16, 0, 0, {0, 0, 16, 16}, 0};
  auto* screen = new Screen(sheet, &cell);
  ASSERT_NE(screen->CursorSprite(), nullptr);
  EXPECT_EQ(screen->CursorSprite()->Params().mode, 0x10000u);
  EXPECT_EQ(screen->CursorSprite()->Parent(), nullptr);
  screen->Destroy();
  sheet->Release();
}

}  // namespace
