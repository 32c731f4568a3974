/*
 * Exercises a text pane's wait for a click: how its cursor looks and blinks, which input, held key
 * or finished voice ends it, and what is released afterwards. WaitClick runs frames until its task
 * finishes, so the cases feed input from the frame hook at chosen frames or clock times. The last
 * case drives such a task by hand through MakeClickWait, RunACTNode, SendACT and FreeACT. Ending
 * takes two steps, one that notices the cause and one that finishes, which is why the expected
 * times lie a little after the cause.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/error.h"
#include "base/input.h"
#include "scene/cell_sprite.h"
#include "scene/layer.h"
#include "scene/text_pane.h"
#include "scene/voice_channel.h"
#include "scene/widget_resources.h"
#include "text_fixture.h"

namespace {

// A voice that plays until the given time.
class FakeVoice : public VoiceChannelStatus {
 public:
  // Follows the test clock: with until at 80 the voice is silent from 80 on, and with the default
  // 0 it does not play at all. Stop just records the channel and does not change this answer.
  bool IsPlaying(int32_t channel) override { return channel == 3 && TestNow() < until; }
  void Stop(int32_t channel) override { stopped.push_back(channel); }
  uint32_t until = 0;
  std::vector<int32_t> stopped;
};

class ClickWaitTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    layer_ = new Layer;
    pane_ = new TextPane(100, 40);
    pane_->SetPos(20, 30);
    // The pane needs a parent, because the cursor joins the same layer as the pane's sibling.
    layer_->AddChild(pane_);
  }
  void TearDown() override {
    layer_->Destroy();
    TextTest::TearDown();
  }
  // The cursor sprite: the child added after the pane.
  CellSprite* Cursor() const { return dynamic_cast<CellSprite*>(pane_->GetNextSibling()); }
  // One child means the pane alone, two the pane and its cursor.
  int Children() const {
    int n = 0;
    layer_->ForEachChild([&](Node*) { ++n; });
    return n;
  }
  // Input of a frame at a time.
  void PressAt(uint32_t when, uint32_t bits) {
    // The time must match exactly, so it has to fall on a step of the frame clock. This replaces
    // any hook set earlier.
    frames_.onFrame = [this, when, bits](int) {
      if (Now() == when) TestInput().pressed = bits;
    };
  }

  Layer* layer_ = nullptr;
  TextPane* pane_ = nullptr;
};

TEST_F(ClickWaitTest, BlinksBesideThePaneUntilAnAdvancePress) {
  std::vector<int32_t> cellsSeen;
  frames_.stepMs = 10;
  frames_.onFrame = [&](int) {
    if (CellSprite* cursor = Cursor()) {
      // Records changes only, so the many frames that show one cell count once. Cursor 1 starts at
      // x 64 in the sheet, cursor 0 at x 0.
      if (cellsSeen.empty() || cellsSeen.back() != cursor->Cell().source.left)
        cellsSeen.push_back(cursor->Cell().source.left);
      // The cursor sits at the pane's lower right corner: 20 + 100 and 30 + 40.
      EXPECT_EQ(cursor->PosX(), 120.0f);
      EXPECT_EQ(cursor->PosY(), 70.0f);
      EXPECT_EQ(cursor->Params().mode, kBltSourceAlpha);
      EXPECT_EQ(cursor->GetSurface(), SystemImage);
    }
    if (Now() == 550) TestInput().pressed = kInputLeftClick;
  };
  EXPECT_EQ(pane_->WaitClick(1, -1), uint32_t(kInputLeftClick));
  // Every 100 ms the next cell, starting again with the first.
  EXPECT_EQ(cellsSeen, (std::vector<int32_t>{64, 80, 96, 112, 64}));
  EXPECT_EQ(Children(), 1);  // the cursor is gone
}

TEST_F(ClickWaitTest, EndingInputs) {
  struct Case {
    const char* name;
    uint32_t pressed;
    int32_t autoAdvance;
    bool ends;
    uint32_t bits;
  } cases[] = {
      {"left click", kInputLeftClick, 0, true, kInputLeftClick},
      {"Enter", kInputEnter, 0, true, kInputEnter},
      {"Esc", kInputEscape, 0, true, kInputEscape},
      {"right click is not an ending input", kInputRightClick, 0, false, 0},
      {"skip bits removed without auto-advance", kInputLeftClick | kInputLeftShift, 0, true, kInputLeftClick},
      {"skip bits kept with auto-advance", kInputLeftClick | kInputLeftShift, 50, true,
       kInputLeftClick | kInputLeftShift},
  };
  for (const Case& c : cases) {
    pane_->autoAdvanceTime = c.autoAdvance;
    // Restarting the count brings frames 3 and 20 round again for each case.
    frames_.count = 0;
    frames_.onFrame = [&](int frame) {
      if (frame == 3) TestInput().pressed = c.pressed;
      if (frame == 20) TestInput().pressed = kInputEnter;  // ends the cases that do not end
    };
    const uint32_t bits = pane_->WaitClick(0, -1);
    // A case that should not end runs on to the Enter at frame 20. Its own bits are then unused,
    // and Enter alone is expected, without the ignored right click.
    EXPECT_EQ(frames_.count < 20, c.ends) << c.name;
    EXPECT_EQ(bits, c.ends ? c.bits : kInputEnter) << c.name;
  }
}

TEST_F(ClickWaitTest, AHeldSkipKeyEndsTheWaitAfterTheAutoAdvanceTime) {
  pane_->autoAdvanceTime = 300;
  frames_.stepMs = 10;
  frames_.onFrame = [&](int) {
    if (Now() >= 100) TestInput().held = kInputLeftShift;
  };
  pane_->WaitClick(0, -1);
  // The hold is seen at 100, the time passes at 400, the next step finishes.
  EXPECT_EQ(Now(), 420u);

  TestInput().held = 0;
  pane_->autoAdvanceTime = 0;
  frames_.onFrame = [&](int frame) {
    // The key is held from the first frame, so if it counted here the wait would end well before
    // the click at frame 200.
    TestInput().held = kInputLeftShift;
    if (frame == 200) TestInput().pressed = kInputLeftClick;
  };
  frames_.count = 0;
  pane_->WaitClick(0, -1);
  EXPECT_GE(frames_.count, 200);  // without auto-advance the skip keys do nothing
}

TEST_F(ClickWaitTest, EndsWhenTheVoiceStopsAndStopsItsChannel) {
  FakeVoice voice;
  voice.until = 80;
  pane_->voiceChannels = &voice;
  frames_.stepMs = 10;
  // The voice ended this wait and no input did, so the returned bits are 0.
  EXPECT_EQ(pane_->WaitClick(0, 3), 0u);
  EXPECT_EQ(Now(), 100u);  // seen stopped at 80, finished by the step at 90, then one more frame
  EXPECT_EQ(voice.stopped, (std::vector<int32_t>{3}));

  // A voice that was not playing at the start is not waited for.
  voice.stopped.clear();
  // The clock stands at 100, past the voice's 80, so the wait begins with a silent channel and
  // lasts until the click at 150.
  PressAt(Now() + 50, kInputLeftClick);
  EXPECT_EQ(pane_->WaitClick(0, 3), uint32_t(kInputLeftClick));
  EXPECT_TRUE(voice.stopped.empty());
}

TEST_F(ClickWaitTest, WithoutTheSoundLayerNoVoicePlays) {
  PressAt(40, kInputLeftClick);
  EXPECT_EQ(pane_->WaitClick(0, 3), uint32_t(kInputLeftClick));
}

TEST_F(ClickWaitTest, AnExceptionInAFrameFreesTheTaskAndTheCursor) {
  frames_.onFrame = [](int frame) {
    if (frame == 5) throw ScriptException{ScriptRequest::LoadSlot};
  };
  // The exception starts inside WaitClick's own frames, so the task and cursor have to be freed
  // while it unwinds.
  EXPECT_THROW(pane_->WaitClick(0, -1), ScriptException);
  EXPECT_EQ(Children(), 1);
  // TearDown checks that the pool has every record back.
}

TEST_F(ClickWaitTest, TheTaskCanBeSteppedByItsCaller) {
  ACT* task = pane_->MakeClickWait(0, -1);
  // The cursor is already in the layer before the first step.
  EXPECT_EQ(Children(), 2);
  EXPECT_EQ(Cursor()->Cell().source, (Rect{0, 16, 16, 32}));
  TestInput().pressed = kInputEnter;
  RunACTNode(task);
  // The first step notices the key, the second finishes and hides the cursor. The cursor stays a
  // child until FreeACT, and the task must still exist when it is queried.
  EXPECT_EQ(task->status, 2);
  RunACTNode(task);
  EXPECT_EQ(task->status, kACTFinished);
  EXPECT_FALSE(Cursor()->IsShown());
  uint32_t bits = 0;
  SendACT(task, kClickWaitQuery, 0, reinterpret_cast<intptr_t>(&bits));
  EXPECT_EQ(bits, uint32_t(kInputEnter));
  // Without a place to store the bits, the query still returns the 9 passed to it.
  EXPECT_EQ(SendACT(task, kClickWaitQuery, 9, 0), 9);
  FreeACT(task);
  EXPECT_EQ(Children(), 1);
}

}  // namespace
