#include <gtest/gtest.h>

#include "app/menu_resource.h"
#include "app_fixture.h"
#include "platform/dialog_host.h"
#include "platform/game_window.h"
#include "platform/window_probe.h"

namespace {

TEST_F(AppTest, WindowOpensWithTheGameMenuWithoutTheDebugPopup) {
  ASSERT_NE(nullptr, app.MainMenu());
  ASSERT_EQ(2u, app.MainMenu()->Entries().size());
  EXPECT_EQ(std::string("システム"), app.MainMenu()->Entries()[0].label);
  EXPECT_EQ(std::string("シナリオ"), app.MainMenu()->Entries()[1].label);
  EXPECT_EQ(nullptr, app.MainMenu()->Find(kCmdVariables));
  EXPECT_EQ(3u, LoadGameMenu(true).Entries().size());
  EXPECT_EQ(800, app.Window()->Screen().ClientWidth());
  EXPECT_EQ(600, app.Window()->Screen().ClientHeight());
}

TEST_F(AppTest, PresentedFrameReadsBackEqualToTheBackSurface) {
  std::vector<uint32_t> surface(800 * 600);
  for (size_t i = 0; i < surface.size(); ++i) surface[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
  scene.presentRows = surface.data();
  scene.presentPitch = 800 * 4;
  WaitFrame();
  WaitFrame();
  FrameImage shown(800, 600);
  ASSERT_TRUE(WindowProbe::ReadClient(&shown));
  for (size_t i = 0; i < surface.size(); ++i) ASSERT_EQ(surface[i], shown.Pixels()[i] & 0xFFFFFF) << i;
}

TEST_F(AppTest, ScriptedClickOnMenuItemDispatchesItsCommand) {
  WaitFrame();
  Rect title;
  ASSERT_TRUE(WindowProbe::MenuTitleRect(1, &title));  // "シナリオ"
  script.ClickAt((title.left + title.right) / 2, (title.top + title.bottom) / 2).NextPump();
  Frames(3);
  Rect item;
  ASSERT_TRUE(WindowProbe::MenuItemRect(kCmdBackToTitle, &item));
  script.ClickAt((item.left + item.right) / 2, (item.top + item.bottom) / 2).NextPump();
  try {
    Frames(4);
    ADD_FAILURE() << "no request";
  } catch (const ScriptException& e) {
    EXPECT_EQ(0, int32_t(e.code));  // back to the title
  }
}

// The centre of a rectangle.
int MidX(const Rect& r) { return (r.left + r.right) / 2; }
int MidY(const Rect& r) { return (r.top + r.bottom) / 2; }

// Runs n frames; whether the game read a newly pressed left button in any of them.
bool LeftClickSeen(int frames) {
  bool seen = false;
  for (int i = 0; i < frames; ++i) {
    WaitFrame();
    seen = seen || (InputState().pressed & kInputLeftClick) != 0;
  }
  return seen;
}

// A quick click (the pointer's move, the press and the release in one pump) on the picture counts
// for the game even when the pointer comes from the menu bar: after Escape closed a menu, and from
// the bar with no menu open.
TEST_F(AppTest, AQuickClickComingFromTheMenuBarReachesTheGame) {
  for (bool menuOpened : {true, false}) {
    WaitFrame();
    Rect title;
    ASSERT_TRUE(WindowProbe::MenuTitleRect(0, &title));  // "システム"
    if (menuOpened) {
      script.ClickAt(MidX(title), MidY(title)).NextPump();
      EXPECT_FALSE(LeftClickSeen(3));  // the menu's click
      script.KeyDown(0x01).NextPump().KeyUp(0x01);
    } else {
      script.MoveTo(MidX(title), MidY(title));
    }
    Frames(3);
    script.MoveTo(400, 300).ButtonDown(0).ButtonUp(0).NextPump();
    EXPECT_TRUE(LeftClickSeen(3)) << "menu opened " << menuOpened;
  }
}

// With a menu open, a click on another menu's title opens that one, whether the pointer came to
// the title before the press or with it.
TEST_F(AppTest, AClickOnAnotherTitleOpensItsMenu) {
  for (bool hoverFirst : {true, false}) {
    WaitFrame();
    Rect system, scenario;
    ASSERT_TRUE(WindowProbe::MenuTitleRect(0, &system));
    ASSERT_TRUE(WindowProbe::MenuTitleRect(1, &scenario));
    script.ClickAt(MidX(system), MidY(system)).NextPump();
    Frames(3);
    if (hoverFirst) script.MoveTo(MidX(scenario), MidY(scenario)).NextPump().NextPump();
    script.ClickAt(MidX(scenario), MidY(scenario)).NextPump();
    Frames(4);
    Rect item;
    ASSERT_TRUE(WindowProbe::MenuItemRect(kCmdBackToTitle, &item));
    script.ClickAt(MidX(item), MidY(item)).NextPump();
    try {
      Frames(4);
      ADD_FAILURE() << "the menu did not stay open, hover first " << hoverFirst;
    } catch (const ScriptException& e) {
      EXPECT_EQ(0, int32_t(e.code));
    }
  }
}

// A second click on the title of a menu that a click opened closes it.
TEST_F(AppTest, ASecondClickOnATitleClosesItsMenu) {
  WaitFrame();
  Rect scenario;
  ASSERT_TRUE(WindowProbe::MenuTitleRect(1, &scenario));
  script.ClickAt(MidX(scenario), MidY(scenario)).NextPump();
  Frames(3);
  Rect item;
  ASSERT_TRUE(WindowProbe::MenuItemRect(kCmdBackToTitle, &item));
  script.ClickAt(MidX(scenario), MidY(scenario)).NextPump();
  Frames(3);
  script.ClickAt(MidX(item), MidY(item)).NextPump();
  EXPECT_NO_THROW(Frames(4));
}

// A menu's separator keeps clear of the items on either side, the relabelled first item of
// "シナリオ" too.
TEST_F(AppTest, AMenuSeparatorKeepsClearOfItsItems) {
  for (const char* label : {"タイトルに戻る(&X)", "再生メニューに戻る(&X)"}) {
    app.MainMenu()->Find(kCmdBackToTitle)->label = label;
    app.Window()->Bar().DrawMenuBar();
    WaitFrame();
    Rect scenario;
    ASSERT_TRUE(WindowProbe::MenuTitleRect(1, &scenario));
    script.ClickAt(MidX(scenario), MidY(scenario)).NextPump();
    Frames(3);
    Rect above, line, below;
    ASSERT_TRUE(WindowProbe::MenuItemRect(kCmdBackToTitle, &above));
    ASSERT_TRUE(WindowProbe::MenuSeparatorRect(kCmdBackToTitle, &line));
    ASSERT_TRUE(WindowProbe::MenuItemRect(kCmdSave, &below));
    EXPECT_GE(line.top - above.bottom, 3) << label;
    EXPECT_GE(below.top - line.bottom, 3) << label;
    EXPECT_LE(line.left, above.left) << label;
    EXPECT_GE(line.right, above.right) << label;
    script.KeyDown(0x01).NextPump().KeyUp(0x01);
    Frames(3);
  }
}

TEST_F(AppTest, AltEnterTogglesFullScreenAndTheMenuBar) {
  script.KeyDown(0x38).KeyDown(0x1C).NextPump().KeyUp(0x1C).KeyUp(0x38);
  Frames(2);
  EXPECT_FALSE(display.IsWindowed());
  EXPECT_EQ(nullptr, app.Window()->Bar().GetMenu());
  // At the top edge the bar shows, lower down it goes.
  script.MoveTo(400, 0).NextPump();
  WaitFrame();
  EXPECT_EQ(app.MainMenu(), app.Window()->Bar().GetMenu());
  script.MoveTo(400, 300).NextPump();
  WaitFrame();
  EXPECT_EQ(nullptr, app.Window()->Bar().GetMenu());
  app.HandleMessage(WM_COMMAND, kCmdToggleScreen, 0);
  EXPECT_TRUE(display.IsWindowed());
  EXPECT_EQ(app.MainMenu(), app.Window()->Bar().GetMenu());
  EXPECT_TRUE(boxes.empty());
}

// In full screen the bar that the top edge showed stays while the pointer is over it or over its
// open menu, so its items can be reached; back on the picture it goes.
TEST_F(AppTest, TheFullScreenBarStaysWhileThePointerIsOnItOrItsMenu) {
  app.HandleMessage(WM_COMMAND, kCmdToggleScreen, 0);
  ASSERT_FALSE(display.IsWindowed());
  script.MoveTo(400, 0).NextPump();
  WaitFrame();
  ASSERT_EQ(app.MainMenu(), app.Window()->Bar().GetMenu());
  WaitFrame();
  Rect title;
  ASSERT_TRUE(WindowProbe::MenuTitleRect(1, &title));  // "シナリオ"
  script.MoveTo(MidX(title), title.bottom - 1).NextPump();
  Frames(2);
  ASSERT_EQ(app.MainMenu(), app.Window()->Bar().GetMenu());
  script.ClickAt(MidX(title), MidY(title)).NextPump();
  Frames(3);
  Rect item;
  ASSERT_TRUE(WindowProbe::MenuItemRect(kCmdBackToTitle, &item));
  EXPECT_GT(item.top, 2);
  script.MoveTo(MidX(item), MidY(item)).NextPump();
  Frames(2);
  ASSERT_EQ(app.MainMenu(), app.Window()->Bar().GetMenu());
  script.ClickAt(MidX(item), MidY(item)).NextPump();
  try {
    Frames(4);
    ADD_FAILURE() << "the item was not reached";
  } catch (const ScriptException& e) {
    EXPECT_EQ(0, int32_t(e.code));
  }
  script.MoveTo(400, 300).NextPump();
  Frames(2);
  EXPECT_EQ(nullptr, app.Window()->Bar().GetMenu());
}

TEST_F(AppTest, PaintRepaintsThroughTheScreen) {
  script.Expose();
  WaitFrame();
  EXPECT_EQ(1, scene.repaints);
}

TEST(DisplayModes, CheckAnswersTheClosestMatch) {
  const std::vector<DisplayMode> modes = {{800, 600, 16, 60}, {800, 600, 32, 60}};
  struct Case {
    int width, height, depth, refresh, answer;
  };
  for (const Case& c : {Case{800, 600, 32, 60, 0}, Case{800, 600, 32, 0, 0}, Case{800, 600, 32, 75, 1},
                        Case{800, 600, 24, 60, 2}, Case{640, 480, 16, 0, 3}})
    EXPECT_EQ(c.answer, CheckDisplayMode(modes, c.width, c.height, c.depth, c.refresh)) << c.depth << " " << c.refresh;
  EXPECT_GE(GetDirectXVersion(), 0x700u);
}

class DisplayTest : public AppTest {};

// The same impossible rate of 1234 is asked for twice. The window start drops it silently to 0;
// the full-screen start reports it once and still goes full screen.
TEST_F(DisplayTest, RefreshTheDesktopLacksFallsBackWithANoticeOnlyInFullScreen) {
  display.ReleaseAll();
  ASSERT_EQ(0, display.Init(app.Window(), 800, 600, 24, false, nullptr, 1234));
  EXPECT_TRUE(boxes.empty());  // a windowed start never shows a notice
  EXPECT_EQ(0, display.Refresh());
  display.ReleaseAll();
  ASSERT_EQ(0, display.Init(app.Window(), 800, 600, 24, true, nullptr, 1234));
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ(std::string("DirectDraw 初期化:リフレッシュレートをデフォルトに変更します。"), boxes[0]);
  EXPECT_FALSE(display.IsWindowed());
  display.SetFullScreen(0);
  EXPECT_TRUE(display.IsWindowed());
}

// Unlike a bad refresh rate, a size no mode offers costs the full screen itself, but Init still
// succeeds with 0.
TEST_F(DisplayTest, UnknownSizeStartsInAWindowWithNoticeFour) {
  display.ReleaseAll();
  ASSERT_EQ(0, display.Init(app.Window(), 640, 400, 24, true, nullptr, 0));
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ(std::string("DirectDraw 初期化:ウィンドウモードに変更します(4)。"), boxes[0]);
  EXPECT_TRUE(display.IsWindowed());
}

TEST_F(DisplayTest, DriverDialogListsTheDriversAndCancelTakesTheFirst) {
  ScriptedDialogHost host;
  GameWindow::Get().Modal().SetDialogHost(&host);
  host.QueuePress(2);
  display.ReleaseAll();
  ASSERT_EQ(0, display.Init(app.Window(), 800, 600, 24, false, SelectDisplayDriver, 0));
  ASSERT_EQ(1u, host.Log().size());
  EXPECT_EQ(102, host.Log()[0].resourceId);
  EXPECT_EQ(-1, host.Log()[0].result);
  ASSERT_EQ(1u, host.Log()[0].comboItems.size());
  EXPECT_EQ(size_t(display.Drivers().count), host.Log()[0].comboItems[0].size());
  EXPECT_EQ(std::string("Primary Display Driver"), host.Log()[0].comboItems[0][0]);
  // Choosing the last driver (SDL's software renderer comes last) and OK.
  host.Queue({{1000, display.Drivers().count - 1, {}}, {1, 0, {}}});
  display.ReleaseAll();
  EXPECT_EQ(0, display.Init(app.Window(), 800, 600, 24, false, SelectDisplayDriver, 0));
  EXPECT_EQ(display.Drivers().count - 1, host.Log()[1].result);
  GameWindow::Get().Modal().SetDialogHost(nullptr);
}

}  // namespace
