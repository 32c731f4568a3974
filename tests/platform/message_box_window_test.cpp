#include "platform/message_box_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/game_window.h"
#include "platform/imgui_font.h"
#include "platform/input_script.h"
#include "platform/message_box.h"
#include "platform/quit_signal.h"
#include "platform/window_probe.h"

namespace {

constexpr int kEnter = 0x1C, kEscape = 0x01, kY = 0x15, kN = 0x31;

// The way a box takes: in the game window while it can draw; else a window of its own, except
// under the drivers that show nothing, where it goes to stderr as the headless runs read it.
TEST(MessageBoxRoute, AWindowOfItsOwnWhereTheGameWindowCannotDraw) {
  struct Case {
    bool windowCanDraw;
    const char* driver;
    MessageBoxRoute route;
  };
  const Case cases[] = {
      {true, "x11", MessageBoxRoute::kGameWindow},   {true, "dummy", MessageBoxRoute::kGameWindow},
      {false, "x11", MessageBoxRoute::kOwnWindow},   {false, "wayland", MessageBoxRoute::kOwnWindow},
      {false, nullptr, MessageBoxRoute::kOwnWindow}, {false, "dummy", MessageBoxRoute::kStderr},
      {false, "DUMMY", MessageBoxRoute::kStderr},    {false, "offscreen", MessageBoxRoute::kStderr},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.route, ChooseMessageBoxRoute(c.windowCanDraw, c.driver))
        << c.windowCanDraw << " " << (c.driver ? c.driver : "(none)");
}

// Japanese text is drawn with the Japanese font, not with a font that lacks it.
TEST(MessageBoxWindowLayout, JapaneseTextHasItsGlyphs) {
  if (FindJapaneseGothicFont().empty()) GTEST_SKIP() << "no Japanese font installed";
  const MessageBoxWindowLayout layout =
      LayOutMessageBoxWindow("Type: 0\r\nSource: main\r\nLine: 75\r\nPtr: (nil)\r\nMessage: データがありません。",
                             "そらなぎ３ Exception Error", MB_YESNO);
  EXPECT_TRUE(layout.fontHasGlyphs);
}

// The window is the box's size: wider for a longer line up to where text wraps, taller for more lines,
// with its buttons in one row inside it.
TEST(MessageBoxWindowLayout, TheWindowFitsTheTextAndTheButtons) {
  const MessageBoxWindowLayout shortLine = LayOutMessageBoxWindow("OK?", "c", MB_OK);
  const MessageBoxWindowLayout longLine = LayOutMessageBoxWindow(std::string(40, 'x'), "c", MB_OK);
  const MessageBoxWindowLayout threeLines = LayOutMessageBoxWindow("a\r\nb\r\nc", "c", MB_OK);
  const MessageBoxWindowLayout wrapped = LayOutMessageBoxWindow(std::string(400, 'x'), "c", MB_OK);
  EXPECT_GT(longLine.width, shortLine.width);
  EXPECT_EQ(longLine.height, shortLine.height);
  EXPECT_GT(threeLines.height, shortLine.height);
  EXPECT_GT(wrapped.height, longLine.height);
  EXPECT_LT(wrapped.width, 640);  // wrapped, not one line of 400 characters
  EXPECT_GT(shortLine.width, 96);

  const MessageBoxWindowLayout three = LayOutMessageBoxWindow("sure?", "c", MB_YESNOCANCEL | MB_ICONQUESTION);
  ASSERT_EQ(three.buttons.size(), 3u);
  for (size_t i = 0; i < three.buttons.size(); ++i) {
    const Rect& b = three.buttons[i];
    EXPECT_FALSE(b.IsEmpty());
    EXPECT_GE(b.left, 0);
    EXPECT_GE(b.top, 0);
    EXPECT_LE(b.right, three.width);
    EXPECT_LE(b.bottom, three.height);
    if (i == 0) continue;
    EXPECT_EQ(b.top, three.buttons[i - 1].top);
    EXPECT_GT(b.left, three.buttons[i - 1].right);
  }
}

// A click at the centre of a button of the box "sure?" with these flags: down, and up at the next
// pass or in the same batch.
void ClickButton(InputScript& script, unsigned flags, size_t index, bool oneBatch = false) {
  const MessageBoxWindowLayout layout = LayOutMessageBoxWindow("sure?", "caption", flags);
  ASSERT_LT(index, layout.buttons.size());
  const Rect& b = layout.buttons[index];
  script.MoveTo((b.left + b.right) / 2, (b.top + b.bottom) / 2).ButtonDown(0);
  if (!oneBatch) script.NextPump();
  script.ButtonUp(0);
}

// Each key pressed and released, a pass after the box is shown.
std::function<void(InputScript&)> Keys(std::vector<int> codes) {
  return [codes](InputScript& script) {
    script.Idle(1);
    for (int code : codes) script.KeyDown(code).NextPump().KeyUp(code).NextPump();
  };
}

class MessageBoxWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { UseVirtualClock(true, 1000); }
  void TearDown() override { UseVirtualClock(false); }

  int Show(unsigned flags) { return ShowMessageBoxWindow("sure?", "caption", flags, 0, &script); }

  InputScript script;
};

// The window answers as the box in the game window does: Enter the default button, Escape Cancel or
// the only OK, a button's letter, a click on a button; its close button as Escape, and not at all
// where Escape answers nothing; the default button once nobody can answer.
TEST_F(MessageBoxWindowTest, AnswersTheButtonsAndKeysOfTheBox) {
  struct Case {
    const char* what;
    unsigned flags;
    std::function<void(InputScript&)> input;
    int answer;
  };
  const Case cases[] = {
      {"Enter, OK alone", MB_OK, Keys({kEnter}), IDOK},
      {"Enter, second default", MB_YESNO | MB_DEFBUTTON2, Keys({kEnter}), IDNO},
      {"Escape, Cancel", MB_OKCANCEL, Keys({kEscape}), IDCANCEL},
      {"Escape, OK alone", MB_OK | MB_ICONERROR, Keys({kEscape}), IDOK},
      {"letter", MB_YESNO, Keys({kN}), IDNO},
      {"click OK", MB_OKCANCEL | MB_DEFBUTTON2, [](InputScript& s) { ClickButton(s, MB_OKCANCEL, 0); }, IDOK},
      {"click Cancel", MB_OKCANCEL, [](InputScript& s) { ClickButton(s, MB_OKCANCEL, 1); }, IDCANCEL},
      {"click in one batch", MB_OKCANCEL, [](InputScript& s) { ClickButton(s, MB_OKCANCEL, 1, true); }, IDCANCEL},
      {"press and release in one batch", MB_YESNO | MB_DEFBUTTON2,
       [](InputScript& s) { s.KeyDown(kEnter).KeyUp(kEnter); }, IDNO},
      {"close, Cancel", MB_YESNOCANCEL, [](InputScript& s) { s.Idle(1).Close(); }, IDCANCEL},
      {"close, OK alone", MB_OK, [](InputScript& s) { s.Idle(1).Close(); }, IDOK},
      {"close where Escape answers nothing", MB_YESNO | MB_DEFBUTTON2,
       [](InputScript& s) {
         s.Idle(1).Close().NextPump();
         Keys({kY})(s);
       },
       IDYES},
  };
  for (const Case& c : cases) {
    script = InputScript();
    c.input(script);
    script.Idle(5);  // what is left when the input answered the box
    EXPECT_EQ(c.answer, Show(c.flags)) << c.what;
    EXPECT_FALSE(script.Empty()) << c.what << ": answered only as the script ran out";
  }
  // Nobody answers: once the script has run out, the default button does.
  script = InputScript();
  script.Idle(3);
  EXPECT_EQ(IDCANCEL, Show(MB_OKCANCEL | MB_DEFBUTTON2));
}

// A quit signal ends the box with the answer that changes nothing, as it does in the game window.
TEST_F(MessageBoxWindowTest, AQuitSignalEndsTheBoxWithTheAnswerThatChangesNothing) {
  InstallQuitSignals();
  script.Idle(100);  // the player does not answer
  int pumps = 0;
  script.SetPumpHandler([&](InputScript&) {
    if (++pumps == 3) std::raise(SIGTERM);
  });
  EXPECT_EQ(IDNO, Show(MB_YESNO));
  EXPECT_EQ(pumps, 3);
  EXPECT_EQ(IDCANCEL, Show(MB_OKCANCEL));
  EXPECT_EQ(pumps, 3);
  script.SetPumpHandler(nullptr);
  RemoveQuitSignals();
}

// A box of its own over the game window before that has a renderer leaves the window's own drawing
// as it was: its boxes and menu bar are drawn once it has a renderer.
TEST_F(MessageBoxWindowTest, TheGameWindowDrawsAsBeforeAfterABoxOfItsOwn) {
  GameWindow& window = GameWindow::Get();
  InputScript windowScript;
  window.Messages().SetInputScript(&windowScript);
  Menu menu;
  menu.Entries() = {Menu::Popup("File", {Menu::Item(100, "Open")})};
  ASSERT_TRUE(window.Create("test", 800, 600, &menu, nullptr));
  script.Idle(1).KeyDown(kEnter).NextPump().KeyUp(kEnter);
  EXPECT_EQ(IDNO,
            ShowMessageBoxWindow("sure?", "caption", MB_YESNO | MB_DEFBUTTON2, window.Screen().SdlWindowId(), &script));

  std::string error;
  ASSERT_TRUE(window.CreateRenderer(-1, &error)) << error;
  InstallWindowMessageBoxes();
  windowScript.Idle(2).KeyDown(kY).NextPump().KeyUp(kY);
  EXPECT_EQ(IDYES, ShowMessageBox("sure?", "caption", MB_YESNO));
  std::vector<uint32_t> bar;
  EXPECT_TRUE(WindowProbe::ReadMenuBar(&bar));
  EXPECT_NE(std::count(bar.begin(), bar.end(), bar.front()), std::ptrdiff_t(bar.size()));  // titles drawn
  SetMessageBoxPresenter(nullptr);
  window.Destroy();
  window.Messages().SetInputScript(nullptr);
}

// Under the dummy driver nothing can be seen: a box the game window cannot draw (it is gone) is
// written to stderr and answered with its default button; a hook answers before any of that.
TEST(WindowMessageBoxes, WithoutAWindowToSeeTheBoxGoesToStderrAndAHookComesFirst) {
  InstallWindowMessageBoxes();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(IDNO, ShowMessageBox("sure?", "caption", MB_YESNO | MB_DEFBUTTON2));
  EXPECT_EQ("[caption] sure?\n", ::testing::internal::GetCapturedStderr());

  SetMessageBoxHook([](std::string_view, std::string_view, unsigned) { return IDRETRY; });
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(IDRETRY, ShowMessageBox("sure?", "caption", MB_RETRYCANCEL | MB_DEFBUTTON2));
  EXPECT_EQ("", ::testing::internal::GetCapturedStderr());
  SetMessageBoxHook(nullptr);
  SetMessageBoxPresenter(nullptr);
}

}  // namespace
