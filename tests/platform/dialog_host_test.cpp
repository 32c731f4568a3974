// The window's dialog host under SDL's dummy driver: the controls clicked and typed at where they
// are drawn.
#include "platform/dialog_host.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/game_window.h"
#include "platform/input_script.h"
#include "platform/window_probe.h"

namespace {

// The window needs a procedure to be created, but these tests judge by the dialog's fields and by
// pixels, so every message is answered with 0 and dropped.
struct NoProcedure : WindowProcedure {
  intptr_t HandleMessage(uint32_t, uintptr_t, intptr_t) override { return 0; }
};

// Every control of the host in one dialog.
class SamplerDialog : public Dialog {
 public:
  int ResourceId() const override { return 900; }
  std::string Title() const override { return renamed ? "renamed" : "sampler"; }
  // Differs from the 1 and 2 passed to End below, so a test can tell a closed dialog from one that
  // a button ended.
  int CloseResult() const override { return -1; }
  // Controls write straight into the fields through the pointers given here, so a test step reads
  // the outcome of earlier input from the dialog object. The ids are the ones the tests pass to
  // Control and Click.
  void Draw(DialogControls& ui) override {
    ListEvent e = ui.ListBox(10, lines, &selection, 4);
    if (e == ListEvent::DoubleClicked) doubleClicked = selection;
    ui.EditText(11, &name, 8);
    ui.EditText(12, &digits, 6, true);
    ui.UpDown(13, &count, 0, 3);
    ui.Trackbar(14, &vertical, 0, 255, 16, true);
    ui.SameLine();
    ui.BeginGroup("group");
    ui.Trackbar(15, &horizontal, 0, 100, 10, false);
    if (ui.RadioButton(16, "one", radio == 0)) radio = 0;
    ui.SameLine();
    if (ui.RadioButton(17, "two", radio == 1)) radio = 1;
    ui.CheckBox(18, "check", &checked);
    ui.EndGroup();
    // An emptied picture is passed as null, for which the picture test expects plain grey.
    ui.Picture(20, picture.empty() ? nullptr : picture.data(), 2, 2, true, 40, 40);
    ui.SameLine();
    ui.ColourBox(21, 10, 200, 30, 40, 40);
    // Greys button 3 only; button 4, drawn next, still takes presses.
    ui.DisableNext();
    if (ui.Button(3, "greyed")) greyedPressed = true;
    ui.SameLine();
    // Once removed is set, the short circuit skips the Button call, so control 4 is not drawn at
    // all. Its id stays the same while the label changes from "before" to "after".
    if (!removed && ui.Button(4, renamed ? "after" : "before")) {
      renamed = true;
      // The first press compares 0 > 0 and only renames; the second compares 1 > 0 and removes the
      // button.
      removed = pressesOfFour++ > 0;
    }
    if (ui.Button(1, "OK")) {
      // Enter typed in edit 11 arrives here as a press of OK with the edit still focused. That
      // press only moves the focus to the list, so it takes a second Enter to reach End(1).
      if (ui.HasFocus(11)) {
        focusedEditAtOk = true;
        ui.SetFocus(10);
      } else {
        End(1);
      }
    }
    ui.SameLine();
    if (ui.Button(2, "Cancel")) End(2);
  }

  std::vector<std::string> lines{"line 0", "line 1", "line 2", "line 3", "line 4", "line 5"};
  int selection = 0;
  int doubleClicked = -1;
  std::string name;
  std::string digits;
  int count = 1;
  int vertical = 100;
  int horizontal = 50;
  int radio = 0;
  bool checked = false;
  std::vector<uint8_t> picture;
  bool greyedPressed = false;
  bool renamed = false;
  bool removed = false;
  int pressesOfFour = 0;
  bool focusedEditAtOk = false;
};

class DialogHostTest : public ::testing::Test {
 protected:
  // The window is shared by the whole process, so whatever is attached to it or switched on here
  // has to be undone in TearDown.
  void SetUp() override {
    UseVirtualClock(true, 1000);
    window.Messages().SetInputScript(&script);
    ASSERT_TRUE(window.Create("test", 800, 600, nullptr, &procedure));
    std::string error;
    ASSERT_TRUE(window.CreateRenderer(-1, &error)) << error;
    // Each step runs when the events before it are used up, with the controls as drawn then.
    script.SetPumpHandler([this](InputScript& s) {
      // Waits until at most one queued pump is left, so a step sees the effect of the input before
      // it. Once the steps run out nothing more is queued, and the script comes to its end.
      if (s.PendingPumps() > 1 || next >= steps.size()) return;
      steps[next++](s);
      // Idle pumps after the step's own events give the dialog time to take them in and redraw
      // before the next step checks.
      s.Idle(3);
    });
    script.Idle(3);
  }
  // The handler captures the fixture and the script is one of its members, while the window
  // outlives both; neither may stay attached.
  void TearDown() override {
    script.SetPumpHandler(nullptr);
    window.Destroy();
    window.Messages().SetInputScript(nullptr);
    UseVirtualClock(false);
  }

  // Part -1 asks for the whole control. Other values pick a piece of it: a row of list 10, or the
  // raising (0) or lowering (1) arrow of 13.
  Rect Control(int id, int part = -1) {
    Rect r;
    EXPECT_TRUE(WindowProbe::DialogControlRect(id, &r, part)) << id << " " << part;
    return r;
  }
  // The position is looked up when the click is queued, not when it is played, so the control must
  // already be drawn, and must not move before the click arrives.
  void Click(InputScript& s, int id, int part = -1) {
    Rect r = Control(id, part);
    s.ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2).NextPump();
  }
  // Press and release go into separate pumps, so the key is down across a pump boundary.
  static void Key(InputScript& s, int code) { s.KeyDown(code).NextPump().KeyUp(code).NextPump(); }

  int Run(SamplerDialog& dialog) { return WindowDialogHost()->Run(dialog); }

  GameWindow& window = GameWindow::Get();
  InputScript script;
  NoProcedure procedure;
  std::vector<std::function<void(InputScript&)>> steps;
  // Index of the step to run next. It advances before the step's body runs, so next ==
  // steps.size() after Run shows that every step was started.
  size_t next = 0;
};

// Keyboard scan codes. The arrow and paging keys are extended ones with 0x80 added: Up is 0x48 +
// 0x80 = 0xC8.
constexpr int kEnter = 0x1C, kEscape = 0x01, kUp = 0xC8, kDown = 0xD0, kPageDown = 0xD1, kHome = 0xC7, kEnd = 0xCF;

TEST_F(DialogHostTest, ListSelectsByClickAndKeysAndReportsADoubleClick) {
  SamplerDialog dialog;
  steps = {
      [&](InputScript& s) { Click(s, 10, 2); },
      [&](InputScript& s) {
        EXPECT_EQ(2, dialog.selection);
        Key(s, kDown);
      },
      [&](InputScript& s) {
        EXPECT_EQ(3, dialog.selection);
        Rect r = Control(10, 1);
        int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        s.ClickAt(x, y).NextPump().ClickAt(x, y).NextPump();
      },
      [&](InputScript& s) {
        EXPECT_EQ(1, dialog.doubleClicked);
        Key(s, kEscape);
      },
  };
  EXPECT_EQ(2, Run(dialog));  // Escape presses the cancel button
  // Without this check, a dialog that ended early would skip the remaining steps and their
  // expectations unnoticed.
  EXPECT_EQ(steps.size(), next);
}

TEST_F(DialogHostTest, EditsKeepTheirByteLimitAndDigits) {
  SamplerDialog dialog;
  steps = {
      [&](InputScript& s) { Click(s, 11); }, [&](InputScript& s) { s.Type(u8"あいうえお"); },
      [&](InputScript& s) { Click(s, 12); }, [&](InputScript& s) { s.Type("a1b2c3"); },
      [&](InputScript& s) { Click(s, 2); },  // Escape would take the edit's text back
  };
  Run(dialog);
  // Each kana takes two bytes in CP932, so the five typed need 10; the limit of 8 drops the fifth
  // whole.
  EXPECT_EQ(std::string("あいうえ"), dialog.name);  // 8 bytes of CP932
  EXPECT_EQ("123", dialog.digits);
}

TEST_F(DialogHostTest, EnterInTheEditIsSeenWithTheEditFocusedThenTheDefaultButtonEnds) {
  SamplerDialog dialog;
  steps = {
      [&](InputScript& s) { Click(s, 11); },
      [&](InputScript& s) { Key(s, kEnter); },
      [&](InputScript& s) {
        EXPECT_TRUE(dialog.focusedEditAtOk);
        EXPECT_FALSE(dialog.Ended());
        Key(s, kEnter);  // the list has the focus now
      },
  };
  EXPECT_EQ(1, Run(dialog));
}

TEST_F(DialogHostTest, TrackbarKeysAndUpDownArrowsStayInTheirRanges) {
  SamplerDialog dialog;
  steps = {
      [&](InputScript& s) {
        Click(s, 13, 0);
        Click(s, 13, 0);
        Click(s, 13, 0);
      },
      [&](InputScript& s) {
        EXPECT_EQ(3, dialog.count);  // 1 + 3 stops at the maximum
        Click(s, 13, 1);
      },
      [&](InputScript& s) {
        EXPECT_EQ(2, dialog.count);
        Rect r = Control(14);
        // Near the top of the vertical bar: the minimum is there.
        s.ClickAt((r.left + r.right) / 2, r.top + 1).NextPump();
      },
      [&](InputScript& s) {
        EXPECT_LT(dialog.vertical, 16);
        // The click above also gave the bar the focus, which the keys from here on depend on.
        Key(s, kEnd);
      },
      [&](InputScript& s) {
        EXPECT_EQ(255, dialog.vertical);
        Key(s, kUp);
      },
      [&](InputScript& s) {
        // The minimum is at the top, so Up lowers the value: 255 - 1.
        EXPECT_EQ(254, dialog.vertical);
        Key(s, kHome);
        Key(s, kPageDown);
        Key(s, kDown);
      },
      [&](InputScript& s) {
        // Home gives 0, Page Down adds the page of 16 and Down adds 1.
        EXPECT_EQ(17, dialog.vertical);
        Rect r = Control(15);
        s.ClickAt(r.right - 2, (r.top + r.bottom) / 2).NextPump();
      },
      [&](InputScript& s) {
        EXPECT_GT(dialog.horizontal, 90);
        Key(s, kPageDown);
      },
      [&](InputScript& s) {
        // From above 90, a page of 10 would reach or pass the end, so the value stops at 100.
        EXPECT_EQ(100, dialog.horizontal);
        Key(s, kEscape);
      },
  };
  Run(dialog);
  EXPECT_EQ(steps.size(), next);
}

TEST_F(DialogHostTest, RadiosCheckBoxGreyedAndRelabelledButtons) {
  SamplerDialog dialog;
  steps = {
      [&](InputScript& s) {
        Click(s, 17);
        Click(s, 18);
        Click(s, 3);
      },
      [&](InputScript& s) {
        EXPECT_EQ(1, dialog.radio);
        EXPECT_TRUE(dialog.checked);
        EXPECT_FALSE(dialog.greyedPressed);
        Click(s, 4);
      },
      [&](InputScript& s) {
        EXPECT_TRUE(dialog.renamed);
        Click(s, 4);  // the second press removes it
      },
      [&](InputScript& s) {
        Rect r;
        // Asks the probe directly, because Control would report the missing button as a failure.
        EXPECT_FALSE(WindowProbe::DialogControlRect(4, &r));
        Click(s, 1);
      },
  };
  EXPECT_EQ(1, Run(dialog));
  EXPECT_TRUE(dialog.removed);
}

TEST_F(DialogHostTest, PictureAndColourBoxShowTheirPixels) {
  SamplerDialog dialog;
  // 2 x 2, bottom row first: bottom red, top blue.
  dialog.picture = {0, 0, 255, 0, 0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0};
  FrameImage shown(800, 600);
  steps = {
      [&](InputScript&) {
        ASSERT_TRUE(WindowProbe::ReadClient(&shown));
        // Masks off the top byte, leaving 0xRRGGBB to compare.
        auto at = [&](int x, int y) { return shown.Pixels()[size_t(y) * 800 + size_t(x)] & 0xFFFFFF; };
        Rect p = Control(20);
        // The 2 x 2 picture is stretched to 40 x 40, about 20 screen pixels for each of its own,
        // so 10 across and 5 down falls in its top left one.
        EXPECT_EQ(0x0000FFu, at(p.left + 10, p.top + 5));
        EXPECT_EQ(0xFF0000u, at(p.left + 10, p.bottom - 5));
        EXPECT_EQ(0x000000u, at(p.left, p.top + 20));  // the frame
        Rect c = Control(21);
        // The box's 10, 200, 30 in hexadecimal: 0A, C8, 1E.
        EXPECT_EQ(0x0AC81Eu, at((c.left + c.right) / 2, (c.top + c.bottom) / 2));
        dialog.picture.clear();
      },
      [&](InputScript& s) {
        ASSERT_TRUE(WindowProbe::ReadClient(&shown));
        Rect p = Control(20);
        EXPECT_EQ(0x808080u, shown.Pixels()[size_t(p.top + 20) * 800 + size_t(p.left + 20)] & 0xFFFFFF);
        Key(s, kEscape);
      },
  };
  Run(dialog);
  EXPECT_EQ(steps.size(), next);
}

TEST_F(DialogHostTest, AKeyPressedAndReleasedWithinOnePumpStillPresses) {
  SamplerDialog dialog;
  // The key is up again by the end of the pump, so a host that looked only at held keys would miss
  // it.
  steps = {[&](InputScript& s) { s.KeyDown(kEscape).KeyUp(kEscape).NextPump(); }};
  EXPECT_EQ(2, Run(dialog));
}

TEST(ScriptedDialogHostTest, EnterEscapeFocusAndGreyedControls) {
  ScriptedDialogHost host;
  SamplerDialog dialog;
  // The press of greyed button 3 does nothing. The first Enter comes with edit 11 focused and only
  // moves the focus; the second ends the dialog with 1.
  host.Queue({ScriptedDialogHost::Action{3}, ScriptedDialogHost::Action{ScriptedDialogHost::kEnter, 0, {}, 11},
              ScriptedDialogHost::Action{ScriptedDialogHost::kEnter}});
  EXPECT_EQ(1, host.Run(dialog));
  EXPECT_FALSE(dialog.greyedPressed);
  // The same dialog object runs again: its fields keep their values, but each Run gives its own
  // result.
  host.Queue({ScriptedDialogHost::Action{ScriptedDialogHost::kEscape}});
  EXPECT_EQ(2, host.Run(dialog));
  // Selects row 4 of the list as a double click, which Draw copies to doubleClicked.
  host.Queue({ScriptedDialogHost::Action{10, 4, {}, 0, true}});
  EXPECT_EQ(-1, host.Run(dialog));  // out of actions: closed
  EXPECT_EQ(4, dialog.doubleClicked);
}

}  // namespace
