/*
 * Checks the opening and closing effects of TextWindow, mostly by stepping the task from
 * MakeOpenAct or MakeCloseAct by hand and recording the background after every step. Other tests
 * call Open and Close, which run the same effects with a frame after each step. In both cases an
 * effect must end with the background's level, cell and position as they were before it, since the
 * next effect starts from them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base/error.h"
#include "scene/canvas_sprite.h"
#include "scene/task_run.h"
#include "scene/text_pane.h"
#include "scene/text_window.h"
#include "text_fixture.h"

namespace {

class TextWindowEffectTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    // The four numbers after the size are the pane's left, right, top and bottom margins: 800 - 24
    // - 40 = 736 wide and 200 - 44 - 16 = 140 high, placed at (24, 44).
    window_ = new TextWindow(800, 200, 24, 40, 44, 16, 0);
    window_->SetPos(0, 400);
    // Opening a window that is already shown has nothing to do, so the tests start from a hidden
    // one.
    window_->Hide();
  }
  void TearDown() override {
    // The window goes before the base TearDown, which clears the default font and counts the free
    // tasks.
    window_->Destroy();
    TextTest::TearDown();
  }
  CanvasSprite& Background() const { return *window_->Background(); }
  // Steps the task until it finishes (at most limit steps), calling each after every step.
  template <typename Each>
  int StepAll(ACT* task, Each each, int limit = 1000) {
    int steps = 0;
    while (task->status != kACTFinished && steps < limit) {
      RunACTNode(task);
      ++steps;
      each();
    }
    FreeACT(task);
    return steps;
  }
  int StepAll(ACT* task) {
    return StepAll(task, [] {});
  }

  TextWindow* window_ = nullptr;
};

TEST_F(TextWindowEffectTest, WindowLayout) {
  EXPECT_EQ(Background().Params().mode, BltMode(BlitOp::Blend));
  EXPECT_EQ(Background().Params().level, 128);
  EXPECT_EQ(PixelAt(Background(), 5, 5), 0x00000000u);  // opaque black
  TextPane& pane = *window_->Pane();
  EXPECT_EQ(pane.GetWidth(), 736);
  EXPECT_EQ(pane.GetHeight(), 140);
  EXPECT_EQ(pane.PosX(), 24.0f);
  EXPECT_EQ(pane.PosY(), 44.0f);
  EXPECT_EQ(window_->GetFirstChild(), static_cast<Node*>(&Background()));
  EXPECT_EQ(pane.GetStyle() & kTextAntialiased, 0u);

  // The last constructor argument switches antialiasing on: window_ passes 0, this one 1.
  TextWindow smooth(100, 50, 0, 0, 0, 0, 1);
  EXPECT_NE(smooth.Pane()->GetStyle() & kTextAntialiased, 0u);
}

TEST_F(TextWindowEffectTest, TasksWithNothingToDoFinishAtOnce) {
  window_->effect = kWindowEffectFade;
  // With nothing to do the call still returns a task, already finished, and the caller has to free
  // it like any other.
  ACT* close = window_->MakeCloseAct();  // the window is hidden
  EXPECT_EQ(close->status, kACTFinished);
  FreeACT(close);
  EXPECT_TRUE(window_->Pane()->IsShown());

  window_->Show();
  ACT* open = window_->MakeOpenAct();
  EXPECT_EQ(open->status, kACTFinished);
  FreeACT(open);
  EXPECT_EQ(Background().Params().level, 128);
  EXPECT_TRUE(window_->Pane()->IsShown());
}

TEST_F(TextWindowEffectTest, WithoutAnEffectTheWindowOpensAndClosesAtOnce) {
  window_->Open();
  EXPECT_TRUE(window_->IsShown());
  EXPECT_EQ(frames_.count, 0);
  window_->Close();
  EXPECT_FALSE(window_->IsShown());
  EXPECT_EQ(frames_.count, 0);
}

// Opening to 128 shows 0, 2, up to 126 in 64 steps and 128 in the 65th. For 127 the last step is
// cut to 127, and for 0 the first step is also the last.
TEST_F(TextWindowEffectTest, FadeOpensInStepsOfTwoUpToTheLevel) {
  window_->effect = kWindowEffectFade;
  struct Case {
    int16_t level;
    int steps;
    int16_t last;
  } cases[] = {{128, 65, 128}, {127, 65, 127}, {0, 1, 0}};
  for (const Case& c : cases) {
    window_->Hide();
    // The level held while the window is hidden is the one the fade climbs to.
    Background().Params().level = c.level;
    std::vector<int16_t> levels;
    std::vector<bool> paneShown;
    const int steps = StepAll(window_->MakeOpenAct(), [&] {
      levels.push_back(Background().Params().level);
      paneShown.push_back(window_->Pane()->IsShown());
      EXPECT_TRUE(window_->IsShown());
    });
    EXPECT_EQ(steps, c.steps) << c.level;
    EXPECT_EQ(levels.front(), 0) << c.level;
    EXPECT_EQ(levels.back(), c.last) << c.level;
    // The fade to level 0 has a single step, so it has no second or next to last entry to look at.
    if (levels.size() > 2) {
      EXPECT_EQ(levels[1], 2);
      EXPECT_EQ(levels[levels.size() - 2], 126);
    }
    // The text appears with the last step only.
    EXPECT_EQ(std::count(paneShown.begin(), paneShown.end(), true), 1) << c.level;
    EXPECT_TRUE(paneShown.back()) << c.level;
  }
}

TEST_F(TextWindowEffectTest, FadeClosingRestoresTheLevel) {
  window_->effect = kWindowEffectFade;
  window_->Show();
  std::vector<int16_t> levels;
  const int steps = StepAll(window_->MakeCloseAct(), [&] { levels.push_back(Background().Params().level); });
  // The levels 128, 126, down to 2 take 64 steps. The 65th hides the window and sets the level
  // back to 128, so the list ends on 128 and the 2 stands just before it.
  EXPECT_EQ(steps, 65);
  EXPECT_EQ(levels.front(), 128);
  EXPECT_EQ(levels[levels.size() - 2], 2);
  EXPECT_FALSE(window_->IsShown());
  EXPECT_TRUE(window_->Pane()->IsShown());
  EXPECT_EQ(Background().Params().level, 128);
}

TEST_F(TextWindowEffectTest, HorizontalWipeOpensFromTheCentreColumns) {
  window_->effect = kWindowEffectWipeX;
  // A position other than 0 shows that the wipe adds the strip's offset to the background's own
  // place: 10 + 399 = 409.
  Background().SetPos(10, 0);
  std::vector<SpriteCell> cells;
  std::vector<float> xs;
  const int steps = StepAll(window_->MakeOpenAct(), [&] {
    SpriteCell cell;
    Background().GetCell(&cell);
    cells.push_back(cell);
    xs.push_back(Background().PosX());
  });
  EXPECT_EQ(steps, 51);  // 50 widening steps, then the whole cell
  // The first strip reaches one column either side of the centre at 400, and each step adds 8 on
  // both sides. The left edge goes 399, 391, down to 7 in the 50th step; another 8 would pass 0,
  // so the whole cell comes next.
  EXPECT_EQ(cells.front().source, (Rect{399, 0, 401, 200}));
  EXPECT_EQ(cells.front().width, 2);
  EXPECT_EQ(xs.front(), 409.0f);
  EXPECT_EQ(cells[1].source, (Rect{391, 0, 409, 200}));
  EXPECT_EQ(xs[1], 401.0f);
  EXPECT_EQ(cells.back().source, (Rect{0, 0, 800, 200}));
  EXPECT_EQ(cells.back().width, 800);
  EXPECT_EQ(xs.back(), 10.0f);
  for (const SpriteCell& c : cells) EXPECT_EQ(c.width, c.source.Width());
  EXPECT_TRUE(window_->Pane()->IsShown());
}

TEST_F(TextWindowEffectTest, VerticalWipeOfAnOddHeight) {
  TextWindow odd(40, 21, 0, 0, 0, 0, 0);
  odd.Hide();
  odd.effect = kWindowEffectWipeY;
  std::vector<Rect> sources;
  std::vector<float> ys;
  StepAll(odd.MakeOpenAct(), [&] {
    sources.push_back(odd.Background()->Cell().source);
    ys.push_back(odd.Background()->PosY());
  });
  // With 21 rows the centre is the single row 10. One step of 8 gives rows 2 to 19, the next would
  // pass the top edge, and so the third step shows the whole cell. The y position follows the top
  // of the strip.
  EXPECT_EQ(sources, (std::vector<Rect>{{0, 10, 40, 11}, {0, 2, 40, 19}, {0, 0, 40, 21}}));
  EXPECT_EQ(ys, (std::vector<float>{10, 2, 0}));
}

TEST_F(TextWindowEffectTest, WipeClosingNarrowsToTheCentreAndPutsTheCellBack) {
  window_->effect = kWindowEffectWipeX;
  window_->Show();
  std::vector<Rect> sources;
  const int steps = StepAll(window_->MakeCloseAct(), [&] { sources.push_back(Background().Cell().source); });
  EXPECT_EQ(steps, 51);
  EXPECT_EQ(sources.front(), (Rect{0, 0, 800, 200}));
  EXPECT_EQ(sources[1], (Rect{8, 0, 792, 200}));
  // The last step narrows to the centre strip and puts the whole cell back at once.
  EXPECT_EQ(sources[sources.size() - 2], (Rect{392, 0, 408, 200}));
  EXPECT_EQ(sources.back(), (Rect{0, 0, 800, 200}));
  EXPECT_EQ(Background().PosX(), 0.0f);
  EXPECT_FALSE(window_->IsShown());
  EXPECT_TRUE(window_->Pane()->IsShown());
}

TEST_F(TextWindowEffectTest, OpenRunsAFrameAfterEachStep) {
  window_->effect = kWindowEffectFade;
  window_->Open();
  // One frame for each of the fade's 65 steps, the finishing one included.
  EXPECT_EQ(frames_.count, 65);
  EXPECT_TRUE(window_->IsShown());
}

TEST_F(TextWindowEffectTest, AnExceptionDuringAnEffectPutsTheWindowBack) {
  struct Case {
    int32_t effect;
    bool opening;
  } cases[] = {{kWindowEffectFade, true},   {kWindowEffectFade, false}, {kWindowEffectWipeX, true},
               {kWindowEffectWipeX, false}, {kWindowEffectWipeY, true}, {kWindowEffectWipeY, false}};
  for (const Case& c : cases) {
    window_->effect = c.effect;
    if (c.opening)
      window_->Hide();
    else
      window_->Show();
    frames_.count = 0;
    // The frame hook throws while the effect is still running, so the exception leaves through
    // Open or Close. The window must go back to the visibility it had before the call, and the
    // fixture's TearDown also fails if the effect's task was not freed.
    frames_.onFrame = [](int frame) {
      if (frame == 5) throw ScriptException{ScriptRequest::BackToTitle};
    };
    EXPECT_THROW(c.opening ? window_->Open() : window_->Close(), ScriptException);
    EXPECT_EQ(window_->IsShown(), !c.opening) << c.effect;
    EXPECT_TRUE(window_->Pane()->IsShown()) << c.effect;
    EXPECT_EQ(Background().Params().level, 128) << c.effect;
    EXPECT_EQ(Background().Cell().source, (Rect{0, 0, 800, 200})) << c.effect;
    EXPECT_EQ(Background().PosX(), 0.0f) << c.effect;
    EXPECT_EQ(Background().PosY(), 0.0f) << c.effect;
  }
  frames_.onFrame = nullptr;
}

TEST_F(TextWindowEffectTest, UnknownEffectsActAsNone) {
  window_->effect = 9;
  window_->Open();
  EXPECT_TRUE(window_->IsShown());
  window_->Close();
  EXPECT_FALSE(window_->IsShown());
}

}  // namespace
