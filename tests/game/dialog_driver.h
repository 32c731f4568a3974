// Runs dialogs in the real game window under SDL's dummy driver, with scripted input: each step
// runs when the events before it are used up, and clicks at the controls as they were drawn.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/dialog_host.h"
#include "platform/game_window.h"
#include "platform/input_script.h"
#include "platform/window_message.h"
#include "platform/window_probe.h"

// A test fills steps and then calls RunDialog, which blocks while its message pumps run the steps
// one by one. The last step has to close the dialog, as no input follows it. The window is one
// object shared by the tests, so TearDown undoes what SetUp attached.
class DialogWindowTest : public ::testing::Test {
 protected:
  struct NoProcedure : WindowProcedure {
    intptr_t HandleMessage(uint32_t, uintptr_t, intptr_t) override { return 0; }
  };
  using Step = std::function<void(InputScript&)>;

  void SetUp() override {
    UseVirtualClock(true, 1000);
    window.Messages().SetInputScript(&script);
    ASSERT_TRUE(window.Create("test", 800, 600, nullptr, &procedure));
    std::string error;
    ASSERT_TRUE(window.CreateRenderer(-1, &error)) << error;
    window.Modal().SetDialogHost(WindowDialogHost());
    script.SetPumpHandler([this](InputScript& s) {
      // The next step waits until at most one pump is pending, so that the clicks of the step
      // before have been handled; Idle(3) adds the pumps for that.
      if (s.PendingPumps() > 1 || next >= steps.size()) return;
      steps[next++](s);
      s.Idle(3);
    });
    script.Idle(3);
  }
  void TearDown() override {
    // The handler captures this, and the window outlives the fixture: it must let go of script and
    // procedure before these members are destroyed.
    script.SetPumpHandler(nullptr);
    window.Modal().SetDialogHost(nullptr);
    window.Destroy();
    window.Messages().SetInputScript(nullptr);
    UseVirtualClock(false);
  }

  Rect Control(int id, int part = -1) {
    Rect r;
    EXPECT_TRUE(WindowProbe::DialogControlRect(id, &r, part)) << id << " " << part;
    return r;
  }
  bool Drawn(int id, int part = -1) {
    Rect r;
    return WindowProbe::DialogControlRect(id, &r, part);
  }
  void Click(InputScript& s, int id, int part = -1) {
    // A control that is not drawn fails the test here without stopping it.
    Rect r = Control(id, part);
    s.ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2).NextPump();
  }
  void DoubleClick(InputScript& s, int id, int part) {
    Rect r = Control(id, part);
    int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    s.ClickAt(x, y).NextPump().ClickAt(x, y).NextPump();
  }
  static void Key(InputScript& s, int code) { s.KeyDown(code).NextPump().KeyUp(code).NextPump(); }

  static constexpr int kEnter = 0x1C, kEscape = 0x01, kHome = 0xC7, kEnd = 0xCF, kBackspace = 0x0E;

  GameWindow& window = GameWindow::Get();
  InputScript script;
  NoProcedure procedure;
  std::vector<Step> steps;
  size_t next = 0;
};
