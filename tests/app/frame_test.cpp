#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include "app/menu_resource.h"
#include "app/worker_threads.h"
#include "app_fixture.h"
#include "platform/ini_file.h"
#include "platform/quit_signal.h"

namespace {

// One letter per Draw call: D for drawn, a dot for skipped.
std::string Pattern(const std::vector<bool>& drawn) {
  std::string s;
  for (bool d : drawn) s += d ? 'D' : '.';
  return s;
}

TEST_F(AppTest, FixedFrameSkipDrawsOneFrameInN) {
  struct Case {
    uint32_t command;
    const char* pattern;
  };
  for (const Case& c :
       {Case{kCmdSpeedNormal, "DDDDDDDD"}, Case{kCmdSpeed2, "D.D.D.D."}, Case{kCmdSpeed4, "D...D..."}}) {
    app.HandleMessage(WM_COMMAND, c.command, 0);
    EXPECT_TRUE(app.MainMenu()->Find(c.command)->checked);
    scene.drawn.clear();
    scene.counter = 0;
    Frames(8);
    EXPECT_EQ(c.pattern, Pattern(scene.drawn)) << c.command;
  }
  EXPECT_EQ(4, FrameSkipSetting);
}

TEST_F(AppTest, StoredSettingOfThreeDrawsEveryThirdFrame) {
  FrameSkipSetting = 3;
  // The counter starts at 2 instead of 0, so two skips come before the first draw.
  scene.SetSkip(FrameSkipSetting - 1, FrameSkipSetting - 1);
  Frames(6);
  EXPECT_EQ("..D..D", Pattern(scene.drawn));
}

// SkipFrame as the settings file gives it: kept as it is (and written back so), while the screen
// draws at least one frame in 16.
TEST_F(AppTest, StoredFrameSkipSettingsDrawAtLeastOneFrameInSixteen) {
  struct Row {
    const char* text;
    int32_t setting;
    int32_t reload;
    const char* pattern;  // 34 frames from the start-up values
  } rows[] = {
      {"1", 1, 0, "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD"},
      {"3", 3, 2, "..D..D..D..D..D..D..D..D..D..D..D."},
      {"16", 16, 15, "...............D...............D.."},
      {"17", 17, 15, "...............D...............D.."},
      {"300", 300, 15, "...............D...............D.."},
      {"2147483647", INT32_MAX, 15, "...............D...............D.."},
      {"-4", 1, 0, "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD"},  // a negative number reads as 1
  };
  for (const Row& row : rows) {
    ResetSettings();
    IniFile ini;
    ini.Parse(std::string("[SORANAGI03]\nSkipFrame=") + row.text + "\n");
    ReadSettings(ini);
    EXPECT_EQ(FrameSkipSetting, row.setting) << row.text;
    const int32_t reload = FrameSkipReload(FrameSkipSetting);
    EXPECT_EQ(reload, row.reload) << row.text;
    scene.SetSkip(reload, reload);
    scene.drawn.clear();
    Frames(34);
    EXPECT_EQ(Pattern(scene.drawn), row.pattern) << row.text;
    IniFile written;
    WriteSettings(written);
    EXPECT_EQ(written.Get("SORANAGI03", "SkipFrame").value_or(""), std::to_string(row.setting)) << row.text;
  }
  // Automatic skipping starts at 1 until a drawing is measured.
  EXPECT_EQ(FrameSkipReload(0), 1);
}

// However long one drawing took, the automatic skip leaves at most 15 frames undrawn after it.
TEST_F(AppTest, AutomaticFrameSkipStopsAtSixteen) {
  app.HandleMessage(WM_COMMAND, kCmdSpeedAuto, 0);
  scene.drawMs = 5000;
  Frames(1);
  scene.drawMs = 0;
  Frames(17);
  EXPECT_EQ("D...............DD", Pattern(scene.drawn));
}

TEST_F(AppTest, AutomaticFrameSkipFollowsTheDrawingTime) {
  app.HandleMessage(WM_COMMAND, kCmdSpeedAuto, 0);
  EXPECT_EQ(0, FrameSkipSetting);
  // A 40 ms draw overruns two frames of 17 ms, hence two skips after each one; the 15 ms draw
  // below fits into one frame.
  scene.drawMs = 40;
  Frames(7);
  EXPECT_EQ("D..D..D", Pattern(scene.drawn));
  scene.drawMs = 15;
  scene.drawn.clear();
  Frames(4);
  EXPECT_EQ("..DD", Pattern(scene.drawn));  // the skips of the last slow draw, then every frame
}

TEST_F(AppTest, MenuRequestBecomesScriptExceptionOnTheNextFrame) {
  for (int32_t request : {1, 2, 3}) {
    PostMenuRequest(MenuRequest(request));
    try {
      WaitFrame();
      ADD_FAILURE() << "no exception for " << request;
    } catch (const ScriptException& e) {
      // Requests count from 1 because 0 means none, while exception codes count from 0: request 3
      // arrives as code 2.
      EXPECT_EQ(request - 1, int32_t(e.code));
    }
    EXPECT_EQ(0, int32_t(app.frame.menuRequest));
  }
  PostMenuRequest(MenuRequest(7));  // not a request: left alone
  WaitFrame();
  EXPECT_EQ(7, int32_t(app.frame.menuRequest));
}

TEST_F(AppTest, MenuCommandsRaiseTheirRequests) {
  // Ctrl+Z outside a run of the story: there is no page to go back to, so no question and no
  // request (in a run it asks, see the step-back cases of the end-to-end runs).
  script.KeyDown(0x1D).KeyDown(0x2C).NextPump().KeyUp(0x2C).KeyUp(0x1D);
  Frames(2);
  app.HandleMessage(WM_COMMAND, kCmdStepBack, 0);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(0, int32_t(app.frame.menuRequest));
  WaitFrame();
  app.HandleMessage(WM_COMMAND, kCmdBackToTitle, 0);
  EXPECT_THROW(WaitFrame(), ScriptException);
}

TEST_F(AppTest, F12QuitsWithType1) {
  script.KeyDown(0x58);
  try {
    WaitFrame();
    ADD_FAILURE();
  } catch (const ExceptionHandle& e) {
    EXPECT_EQ(1, e.type);
    EXPECT_STREQ("Quit", e.message);
  }
  EXPECT_TRUE(boxes.empty());
}

// A quit signal ends the run at the next pump without a question: between frames, while the
// window is inactive, and right after the message during which it came (here the close box).
TEST_F(AppTest, AQuitSignalEndsTheRunAsF12Does) {
  // Each case arranges a signal at a different point of the pump; the loop below then expects the
  // same quit exception from all of them.
  const struct {
    const char* when;
    std::function<void()> arrange;
  } cases[] = {
      {"between frames", [] { std::raise(SIGTERM); }},
      {"while inactive",
       [this] {
         script.Blur().Idle(5);
         script.SetPumpHandler([](InputScript& s) {
           // Raised with two scripted pumps still waiting, so the signal arrives while the window
           // is inactive and not on the frame that ends the pause.
           if (s.PendingPumps() == 2) std::raise(SIGHUP);
         });
       }},
      {"in a message",
       [this] {
         script.Close();
         boxHook = [] {
           std::raise(SIGINT);
           // Answering no rules out the close box as the cause of the quit; only the signal can
           // end the run.
           return int(IDNO);
         };
       }},
  };
  for (const auto& c : cases) {
    InstallQuitSignals();
    WaitFrame();
    c.arrange();
    try {
      for (int i = 0; i < 10; ++i) WaitFrame();
      ADD_FAILURE() << c.when;
    } catch (const ExceptionHandle& e) {
      EXPECT_EQ(1, e.type) << c.when;
      EXPECT_STREQ("Quit", e.message) << c.when;
    }
    EXPECT_EQ(0, app.frame.quitConfirmed) << c.when;
    script.SetPumpHandler(nullptr);
    boxHook = nullptr;
    RemoveQuitSignals();
    // The inactive case leaves the window without focus. The frame after it also shows that no
    // signal is left pending for the next case.
    script.Focus();
    WaitFrame();
    EXPECT_EQ(1, app.frame.appActive);
  }
  EXPECT_EQ(1u, boxes.size());  // only the close box the case opened
}

TEST_F(AppTest, ClosingAsksAndQuitsOnlyOnYes) {
  boxAnswer = IDNO;
  script.Close();
  WaitFrame();
  EXPECT_EQ(1u, boxes.size());
  EXPECT_EQ(std::string("終了:終了してもよろしいですか？"), boxes[0]);
  boxAnswer = IDYES;
  // The handler only sets the flag; the exception comes from the pump, so this call returns
  // normally.
  app.HandleMessage(WM_COMMAND, kCmdQuit, 0);  // "終了(&X)" asks the same way
  EXPECT_EQ(1, app.frame.quitConfirmed);
  script.Expose();  // any message: the pump ends the run after it
  try {
    WaitFrame();
    ADD_FAILURE();
  } catch (const ExceptionHandle& e) {
    EXPECT_EQ(1, e.type);
  }
}

TEST_F(AppTest, InactiveApplicationKeepsPumpingUntilActive) {
  script.Blur().NextPump().Idle(3).Type("a").NextPump().Focus();
  uint32_t before = TimeGetTime();
  WaitFrame();
  EXPECT_EQ(1, app.frame.appActive);
  EXPECT_TRUE(script.Empty());
  EXPECT_GE(TimeGetTime() - before, 5u * 17u);  // every pump ran while inactive
  EXPECT_EQ(1, scene.updates);                  // but only one frame
  EXPECT_EQ('a', InputState().typedChar);       // and messages were still answered
  EXPECT_TRUE(InputState().held & kInputTypedChar);
}

TEST_F(AppTest, ExceptionFromInsideThePumpLeavesItWorking) {
  // A screen opened from a message raises a menu request through the pump.
  boxHook = [] {
    PostMenuRequest(MenuRequest::BackToTitle);
    WaitFrame();
    return IDNO;
  };
  script.Close().NextPump().KeyDown(0x1C);
  EXPECT_THROW(WaitFrame(), ScriptException);
  boxHook = nullptr;
  WaitFrame();
  EXPECT_TRUE(InputState().pressed & kInputEnter);
}

TEST_F(AppTest, ScriptRequestOutsideAStoryPassIsIgnored) {
  // The helper swallows the exception, and the request is used up rather than kept for a later
  // frame.
  EXPECT_NO_THROW(IgnoreScriptRequests([] {
    PostMenuRequest(MenuRequest::StepBack);
    WaitFrame();
  }));
  EXPECT_EQ(0, int32_t(app.frame.menuRequest));
}

// Tasks are plain functions and cannot capture, so the log is reached through this pointer. It
// must be set before any frame runs LogTask.
std::vector<std::string>* phaseLog = nullptr;
int32_t LogTask(ACT* node, uint32_t message, intptr_t, intptr_t) {
  // The node's data is the layer number itself stored as a pointer, never dereferenced. Other
  // messages are ignored, so a layer shows once per frame.
  if (message == kACTRunBefore) phaseLog->push_back("L" + std::to_string(reinterpret_cast<intptr_t>(node->data)));
  return 0;
}

class PhaseScene : public CountingScene {
 public:
  void Update() override { phaseLog->push_back("update"); }
  bool Draw() override {
    phaseLog->push_back("draw");
    return CountingScene::Draw();
  }
};

TEST_F(AppTest, TaskLayersRunAroundUpdateAndDraw) {
  std::vector<std::string> log;
  phaseLog = &log;
  PhaseScene phases;
  SetFrameScene(&phases);
  // Attached out of order, so the sorted log can only come from the layer numbers.
  for (intptr_t layer : {15, 4, 2, 0, 9}) AttachACT(int(layer), MakeACT(LogTask, reinterpret_cast<void*>(layer)));
  WaitFrame();
  EXPECT_EQ((std::vector<std::string>{"L0", "update", "L2", "draw", "L4", "L9", "L15"}), log);
  log.clear();
  WaitFrameSkip();  // no drawing: layers 3 and 4 do not run
  EXPECT_EQ((std::vector<std::string>{"L0", "update", "L2", "L9", "L15"}), log);
  WaitFrameUnskip();
  EXPECT_EQ(0, app.frame.drawSuspendCount);
  // The scene pointer must leave the local PhaseScene before that object ends.
  SetFrameScene(&scene);
  phaseLog = nullptr;
}

TEST_F(AppTest, EmptyWorkerTableRunsOneFramePerWait) {
  ClearThreadTable();
  Frames(3);
  EXPECT_EQ(3, scene.updates);
}

// Never returns by itself; KillWorkerThreads ends it. The counter can be a plain int because
// worker and main thread take turns.
unsigned WorkerBody(void* arg) {
  auto* steps = static_cast<int*>(arg);
  for (;;) {
    ++*steps;
    WaitFrame();  // hands control back to the main thread
  }
}

TEST_F(AppTest, WorkerRunsOnlyWhileTheMainThreadYields) {
  ClearThreadTable();
  int steps = 0;
  WorkerThread* worker = CreateWorkerThread(WorkerBody, &steps);
  ASSERT_NE(nullptr, worker);
  // Created but not yet run: the body's first step happens during the main thread's next
  // WaitFrame.
  EXPECT_EQ(1, GetWorkerState(worker));
  WaitFrame();
  EXPECT_EQ(1, steps);
  WaitFrame();
  EXPECT_EQ(2, steps);
  EXPECT_EQ(2, scene.updates);
  // The worker holds a pointer to the local counter, so it is ended before the test returns.
  KillWorkerThreads();
  EXPECT_EQ(0, GetWorkerState(worker));
}

}  // namespace
