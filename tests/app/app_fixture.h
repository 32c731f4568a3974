// The game window under SDL's dummy driver with the virtual clock, scripted input, a message-box
// hook and a scene that behaves like the buffered screen's frame skip.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/display.h"
#include "app/frame.h"
#include "app/game_app.h"
#include "base/act.h"
#include "base/input.h"
#include "base/settings.h"
#include "platform/clock.h"
#include "platform/game_window.h"
#include "platform/input_script.h"
#include "platform/message_box.h"

// Draws when its counter is 0 (then reloads it), else counts down; a drawn frame costs drawMs.
class CountingScene : public FrameScene {
 public:
  void Update() override { ++updates; }
  bool Draw() override {
    // The counter is tested before it is lowered, so a reload of 2 draws one call in three: draw,
    // skip, skip. SetSkip(2, 2) begins with the two skips instead.
    if (counter != 0) {
      --counter;
      drawn.push_back(false);
      return false;
    }
    counter = reload;
    drawn.push_back(true);
    if (presentRows)
      GameWindow::Get().Screen().FramePresenter()->Present(presentRows, presentPitch, Rect{0, 0, 800, 600});
    // Virtual time passes inside the drawing, so code timing this call sees drawMs without any
    // real delay.
    AdvanceVirtualClock(drawMs);
    return true;
  }
  int32_t SkipReload() const override { return reload; }
  int32_t SkipCounter() const override { return counter; }
  void SetSkip(int32_t r, int32_t c) override {
    reload = r;
    counter = c;
  }
  void Repaint(const Rect&) override { ++repaints; }

  int32_t reload = 0, counter = 0;
  uint32_t drawMs = 0;
  int updates = 0, repaints = 0;
  // One entry per Draw call, true when it drew; a frame that never calls Draw adds nothing.
  std::vector<bool> drawn;
  const void* presentRows = nullptr;
  ptrdiff_t presentPitch = 0;
};

// SetUp hands out pointers to the fixture's own members, so TearDown has to withdraw each one
// before the members are destroyed.
class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseVirtualClock(true, 5000);
    GameWindow::Get().Messages().SetInputScript(&script);
    SetMessageBoxHook([this](std::string_view text, std::string_view caption, unsigned flags) {
      // Recorded before the answer is chosen, so a box still counts when boxHook throws.
      boxes.push_back(std::string(caption) + ":" + std::string(text));
      (void)flags;
      if (boxHook) return boxHook();
      return boxAnswer;
    });
    ResetSettings();
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(app.CreateGameWindow(debug));
    ASSERT_EQ(0, display.Init(app.Window(), 800, 600, 24, false, nullptr, 0));
    app.SetDisplay(&display);
    app.SetScreen(&scene);
    SetFrameScene(&scene);
    InitACT();
    app.frame.input.InitInput(InputParams{});
  }
  void TearDown() override {
    FreeAllACT();
    SetFrameScene(nullptr);
    app.SetScreen(nullptr);
    app.SetDisplay(nullptr);
    display.ReleaseAll();
    app.Destroy();
    SetMessageBoxHook(nullptr);
    GameWindow::Get().Messages().SetInputScript(nullptr);
    UseVirtualClock(false);
  }
  // Runs n frames.
  void Frames(int n) {
    // An exception from WaitFrame leaves the loop, and the remaining frames do not run.
    for (int i = 0; i < n; ++i) WaitFrame();
  }

  // Read once in SetUp, so a derived fixture must set it in its constructor.
  bool debug = false;
  InputScript script;
  GameApp app;
  Display display{16};
  CountingScene scene;
  std::vector<std::string> boxes;
  int boxAnswer = IDYES;
  std::function<int()> boxHook;
};
