#include "platform/game_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <vector>

#include "platform/clock.h"
#include "platform/dialog_host.h"
#include "platform/imgui_font.h"
#include "platform/input_device.h"
#include "platform/input_script.h"
#include "platform/message_box.h"
#include "platform/quit_signal.h"
#include "platform/window_probe.h"

namespace {

struct Recorder : WindowProcedure {
  std::vector<WindowMessage> got;
  intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
    got.push_back({message, wParam, lParam});
    return 0;
  }
  bool Has(uint32_t message, uintptr_t wParam) const {
    for (const auto& m : got)
      if (m.message == message && m.wParam == wParam) return true;
    return false;
  }
};

class GameWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseVirtualClock(true, 1000);
    window.Messages().SetInputScript(&script);
    window.Messages().SetInputDevice(&device);
    menu.Entries() = {Menu::Popup(u8"File", {Menu::Item(100, "Open"), Menu::Separator(), Menu::Item(101, "Quit")}),
                      Menu::Popup("Help", {Menu::Item(200, "About")})};
    ASSERT_TRUE(window.Create("test", 800, 600, &menu, &procedure));
    std::string error;
    ASSERT_TRUE(window.CreateRenderer(-1, &error)) << error;
  }
  void TearDown() override {
    window.Destroy();
    window.Messages().SetInputDevice(nullptr);
    window.Messages().SetInputScript(nullptr);
    UseVirtualClock(false);
  }
  // Runs pumps, handing every message to the procedure, until the script is used up.
  void Pump(int pumps) {
    for (int i = 0; i < pumps; ++i) {
      window.BeginPump();
      WindowMessage m;
      while (window.Messages().PeekMessage(&m)) procedure.HandleMessage(m.message, m.wParam, m.lParam);
    }
  }

  // Clicks the first menu's title and lets the menu open.
  void OpenFirstMenu() {
    Pump(1);
    Rect title;
    ASSERT_TRUE(WindowProbe::MenuTitleRect(0, &title));
    script.ClickAt((title.left + title.right) / 2, (title.top + title.bottom) / 2).NextPump();
    Pump(3);
  }
  // Runs pumps, polling the keyboard as the game does after each; whether the key read as down.
  bool KeySeenDown(int key, int pumps) {
    uint8_t keys[256] = {};
    bool seen = false;
    for (int i = 0; i < pumps; ++i) {
      Pump(1);
      seen = (device.PollKeyboard(keys) && keys[key] != 0) || seen;
    }
    return seen;
  }

  GameWindow& window = GameWindow::Get();
  InputScript script;
  InputDevice device;
  Menu menu;
  Recorder procedure;
};

TEST_F(GameWindowTest, PresentedFrameReadsBackEqual) {
  std::vector<uint32_t> surface(800 * 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x)
      surface[size_t(y) * 800 + size_t(x)] =
          uint32_t((x * 7) & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | uint32_t((x ^ y) & 0xFF);
  // A bottom-up surface: the top row is the last in memory.
  std::vector<uint32_t> bottomUp(800 * 600);
  for (int y = 0; y < 600; ++y) std::copy_n(&surface[size_t(y) * 800], 800, &bottomUp[size_t(599 - y) * 800]);
  window.Screen().FramePresenter()->Present(&bottomUp[size_t(599) * 800], -800 * 4, Rect{0, 0, 800, 600});
  Pump(1);
  FrameImage shown(800, 600);
  ASSERT_TRUE(WindowProbe::ReadClient(&shown));
  for (size_t i = 0; i < surface.size(); ++i) ASSERT_EQ(surface[i] & 0xFFFFFF, shown.Pixels()[i] & 0xFFFFFF) << i;
}

// An unchanged menu bar shown from its last drawing is, pixel for pixel, the bar drawn anew, over
// the picture's first row too, which its edge shades; a changed bar or a changed first row is drawn
// anew.
TEST_F(GameWindowTest, AMenuBarFromItsLastDrawingIsTheBarDrawnAnew) {
  std::vector<uint32_t> picture(800 * 600, 0x00336699);
  window.Screen().FramePresenter()->Present(picture.data(), 800 * 4, Rect{0, 0, 800, 600});
  Pump(2);
  auto read = [&](bool cache) {
    WindowProbe::SetMenuBarCache(cache);
    std::vector<uint32_t> rows;
    EXPECT_TRUE(WindowProbe::ReadMenuBar(&rows));
    WindowProbe::SetMenuBarCache(true);
    return rows;
  };
  const std::vector<uint32_t> first = read(true), cached = read(true), fresh = read(false);
  ASSERT_EQ(fresh.size(), size_t(800 * (window.Bar().MenuBarHeight() + 1)));
  EXPECT_NE(std::count(fresh.begin(), fresh.end(), fresh[0]), std::ptrdiff_t(fresh.size()));  // a bar with titles
  EXPECT_EQ(first, fresh);
  EXPECT_EQ(cached, fresh);

  menu.Entries()[1].label = "Helper";
  window.Bar().DrawMenuBar();
  const std::vector<uint32_t> renamed = read(true);
  EXPECT_NE(renamed, fresh);
  EXPECT_EQ(renamed, read(false));

  std::fill(picture.begin(), picture.end(), 0x00CC8844);
  window.Screen().FramePresenter()->Present(picture.data(), 800 * 4, Rect{0, 0, 800, 1});
  const std::vector<uint32_t> newTop = read(true);
  EXPECT_NE(newTop, renamed);
  EXPECT_EQ(newTop, read(false));
}

TEST_F(GameWindowTest, PresentsOnlyWhatChanged) {
  Presenter* presenter = window.Screen().FramePresenter();
  std::vector<uint32_t> surface(800 * 600, 0x00336699);
  Pump(2);
  const uint64_t settled = WindowProbe::PresentCount();
  struct Step {
    const char* what;
    bool pixels;
    bool expose;
    bool move;
    bool presented;
  };
  const Step steps[] = {
      {"a drawn frame with nothing new", false, false, false, false},
      {"new pixels", true, false, false, true},
      {"the same again, nothing new", false, false, false, false},
      {"an expose", false, true, false, true},
      {"the pointer moved (the bar may change)", false, false, true, true},
      {"quiet once more", false, false, false, false},
  };
  uint64_t count = settled;
  for (const Step& s : steps) {
    if (s.pixels) presenter->Present(surface.data(), 800 * 4, Rect{100, 100, 140, 130});
    if (s.expose) script.Expose();
    if (s.move) script.MoveTo(400, 300);
    script.NextPump();
    presenter->MarkFrameDrawn();
    Pump(1);
    const uint64_t now = WindowProbe::PresentCount();
    EXPECT_EQ(now - count, s.presented ? 1u : 0u) << s.what;
    count = now;
  }
  // What was presented is still what the window shows.
  FrameImage shown(800, 600);
  ASSERT_TRUE(WindowProbe::ReadClient(&shown));
  EXPECT_EQ(shown.At(120, 110) & 0xFFFFFF, 0x336699u);
}

TEST_F(GameWindowTest, ANewRendererAsksForTheWholePictureAgain) {
  std::vector<uint32_t> surface(800 * 600, 0x00ABCDEF);
  window.Screen().FramePresenter()->Present(surface.data(), 800 * 4, Rect{0, 0, 800, 600});
  Pump(1);
  EXPECT_FALSE(procedure.Has(WM_PAINT, 0));
  std::string error;
  ASSERT_TRUE(window.CreateRenderer(-1, &error)) << error;
  FrameImage shown(800, 600);
  ASSERT_TRUE(WindowProbe::ReadClient(&shown));
  EXPECT_EQ(shown.At(400, 300) & 0xFFFFFF, 0u);  // nothing of the old texture
  Pump(1);
  EXPECT_TRUE(procedure.Has(WM_PAINT, 0));
}

TEST_F(GameWindowTest, ClickOnMenuItemSendsItsCommand) {
  Pump(1);
  Rect title;
  ASSERT_TRUE(WindowProbe::MenuTitleRect(0, &title));
  EXPECT_LT(title.top, 0);  // the bar is above the client area
  script.ClickAt((title.left + title.right) / 2, (title.top + title.bottom) / 2).NextPump();
  Pump(3);
  Rect item;
  ASSERT_TRUE(WindowProbe::MenuItemRect(101, &item));
  script.ClickAt((item.left + item.right) / 2, (item.top + item.bottom) / 2).NextPump();
  Pump(3);
  EXPECT_TRUE(procedure.Has(WM_COMMAND, 101));
  EXPECT_FALSE(procedure.Has(WM_COMMAND, 100));
}

TEST_F(GameWindowTest, GreyItemSendsNothing) {
  menu.Enable(101, false);
  Pump(1);
  Rect title;
  ASSERT_TRUE(WindowProbe::MenuTitleRect(0, &title));
  script.ClickAt(title.left + 2, title.top + 2).NextPump();
  Pump(3);
  Rect item;
  ASSERT_TRUE(WindowProbe::MenuItemRect(101, &item));
  script.ClickAt(item.left + 4, item.top + 4).NextPump();
  Pump(3);
  EXPECT_FALSE(procedure.Has(WM_COMMAND, 101));
}

TEST_F(GameWindowTest, AcceleratorsAndCharacters) {
  window.Bar().SetAccelerators({{0x1C, false, true, 40001}, {0x2C, true, false, 40012}});
  script.KeyDown(0x38).KeyDown(0x1C).NextPump().KeyUp(0x1C).KeyUp(0x38).NextPump();
  script.KeyDown(0x1D).KeyDown(0x2C).NextPump().KeyUp(0x2C).KeyUp(0x1D).NextPump();
  script.KeyDown(0x1C).Type("a").NextPump().KeyUp(0x1C);
  Pump(6);
  EXPECT_TRUE(procedure.Has(WM_COMMAND, 40001));
  EXPECT_TRUE(procedure.Has(WM_COMMAND, 40012));
  EXPECT_TRUE(procedure.Has(WM_CHAR, 0x0D));
  EXPECT_TRUE(procedure.Has(WM_CHAR, 'a'));
}

TEST_F(GameWindowTest, QuickClickWithinOnePumpReadsAsAPress) {
  script.MoveTo(400, 300).NextPump().ButtonDown(0).ButtonUp(0);
  Pump(2);
  MouseReading mouse;
  ASSERT_TRUE(device.PollMouse(&mouse));
  EXPECT_EQ(0x80, mouse.buttons[0]);
  ASSERT_TRUE(device.PollMouse(&mouse));
  EXPECT_EQ(0, mouse.buttons[0]);
}

TEST_F(GameWindowTest, QuickClickOnMenuItemIsNoPressForTheGame) {
  OpenFirstMenu();
  Rect item;
  ASSERT_TRUE(WindowProbe::MenuItemRect(100, &item));
  script.MoveTo(item.left + 4, (item.top + item.bottom) / 2).NextPump().ButtonDown(0).ButtonUp(0);
  Pump(3);
  EXPECT_TRUE(procedure.Has(WM_COMMAND, 100));
  MouseReading mouse;
  ASSERT_TRUE(device.PollMouse(&mouse));
  EXPECT_EQ(0, mouse.buttons[0]);
}

TEST_F(GameWindowTest, AcceleratorKeyDoesNotReachTheGame) {
  window.Bar().SetAccelerators({{0x1C, false, true, 40001}});
  script.KeyDown(0x38).NextPump().KeyDown(0x1C).NextPump().KeyUp(0x1C).NextPump().KeyUp(0x38);
  EXPECT_FALSE(KeySeenDown(0x1C, 5));
  EXPECT_TRUE(procedure.Has(WM_COMMAND, 40001));
}

TEST_F(GameWindowTest, EscapeClosesAnOpenMenuAndStaysFromTheGame) {
  OpenFirstMenu();
  Rect item;
  ASSERT_TRUE(WindowProbe::MenuItemRect(101, &item));
  script.KeyDown(0x01).NextPump().KeyUp(0x01);
  EXPECT_FALSE(KeySeenDown(0x01, 4));
  // The menu is closed: a click where its item was is a click on the game.
  script.ClickAt(item.left + 4, (item.top + item.bottom) / 2).NextPump();
  Pump(3);
  EXPECT_FALSE(procedure.Has(WM_COMMAND, 101));
}

TEST_F(GameWindowTest, F12ReachesTheGameThroughAnOpenMenu) {
  OpenFirstMenu();
  script.KeyDown(0x58).NextPump().KeyUp(0x58);
  EXPECT_TRUE(KeySeenDown(0x58, 4));
}

// An open menu hides the picture under it: between its items, where it has no text, it is one
// colour over a picture of fine stripes.
TEST_F(GameWindowTest, AnOpenMenuHidesThePictureUnderIt) {
  std::vector<uint32_t> stripes(800 * 600);
  for (size_t i = 0; i < stripes.size(); ++i) stripes[i] = (i % 2) ? 0xFFFFFF : 0;
  window.Screen().FramePresenter()->Present(stripes.data(), 800 * 4, Rect{0, 0, 800, 600});
  OpenFirstMenu();
  Rect item, line;
  ASSERT_TRUE(WindowProbe::MenuItemRect(100, &item));
  ASSERT_TRUE(WindowProbe::MenuSeparatorRect(100, &line));
  ASSERT_GT(line.top, item.bottom);
  FrameImage shown(800, 600);
  ASSERT_TRUE(WindowProbe::ReadClient(&shown));
  const uint32_t background = shown.Pixels()[size_t(item.bottom) * 800 + size_t(item.left + 1)];
  for (int y = item.bottom; y < line.top; ++y)
    for (int x = item.left + 1; x < item.right - 1; ++x)
      ASSERT_EQ(background, shown.Pixels()[size_t(y) * 800 + size_t(x)]) << x << "," << y;
}

TEST_F(GameWindowTest, PointerOverMenuBarIsOutsideTheClientArea) {
  script.MoveTo(100, 100).NextPump().MoveTo(100, -5);
  Pump(1);
  int32_t x = 0, y = 0;
  EXPECT_TRUE(device.PointerClientPosition(&x, &y));
  EXPECT_EQ(100, x);
  EXPECT_EQ(100, y);
  Pump(1);
  EXPECT_FALSE(device.PointerClientPosition(&x, &y));
}

TEST_F(GameWindowTest, MessageBoxAnswersInTheWindow) {
  InstallWindowMessageBoxes();
  script.Idle(2).KeyDown(0x31).NextPump().KeyUp(0x31);  // N: "No"
  EXPECT_EQ(IDNO, ShowMessageBox("sure?", "caption", MB_YESNO | MB_ICONQUESTION));
  script.Idle(2).KeyDown(0x1C).NextPump().KeyUp(0x1C);  // Enter: the second button by default
  EXPECT_EQ(IDNO, ShowMessageBox("sure?", "caption", MB_YESNO | MB_DEFBUTTON2));
  // Out of script: the default answer.
  EXPECT_EQ(IDCANCEL, ShowMessageBox("sure?", "caption", MB_OKCANCEL | MB_DEFBUTTON2));
  SetMessageBoxPresenter(nullptr);
}

TEST_F(GameWindowTest, AQuitSignalEndsABoxWithTheAnswerThatChangesNothing) {
  InstallWindowMessageBoxes();
  InstallQuitSignals();
  script.Idle(100);  // the player does not answer
  int pumps = 0;
  script.SetPumpHandler([&](InputScript&) {
    if (++pumps == 3) std::raise(SIGTERM);
  });
  // Yes would go ahead; the box ends at once with No, as it does with Cancel where it has one.
  EXPECT_EQ(IDNO, ShowMessageBox("sure?", "caption", MB_YESNO));
  EXPECT_EQ(pumps, 3);
  EXPECT_EQ(IDCANCEL, ShowMessageBox("sure?", "caption", MB_OKCANCEL));
  EXPECT_EQ(IDOK, ShowMessageBox("note", "caption", MB_OK));
  EXPECT_EQ(pumps, 3);
  script.SetPumpHandler(nullptr);
  RemoveQuitSignals();
  SetMessageBoxPresenter(nullptr);
}

const Recorder* closeRecorder = nullptr;
bool CloseSeen() { return closeRecorder && closeRecorder->Has(WM_CLOSE, 0); }

// Under a box the close button still reaches the window, between the loop's passes, where the
// window may ask whether to quit; the quit check answering so ends the box as a quit signal does.
TEST_F(GameWindowTest, TheCloseButtonUnderABoxReachesTheWindowAndTheQuitCheckEndsTheBox) {
  InstallWindowMessageBoxes();
  closeRecorder = &procedure;
  window.Modal().SetQuitCheck(CloseSeen);
  script.Idle(2).Close().Idle(100);  // the player does not answer
  int pumps = 0;
  script.SetPumpHandler([&](InputScript&) { ++pumps; });
  EXPECT_EQ(IDNO, ShowMessageBox("sure?", "caption", MB_YESNO));
  EXPECT_TRUE(procedure.Has(WM_CLOSE, 0));
  EXPECT_LT(pumps, 10);
  // Nothing left for the pump: the close was the box's.
  procedure.got.clear();
  Pump(1);
  EXPECT_FALSE(procedure.Has(WM_CLOSE, 0));
  script.SetPumpHandler(nullptr);
  window.Modal().SetQuitCheck(nullptr);
  closeRecorder = nullptr;
  SetMessageBoxPresenter(nullptr);
}

size_t CloseCount(const Recorder& r) {
  return size_t(
      std::count_if(r.got.begin(), r.got.end(), [](const WindowMessage& m) { return m.message == WM_CLOSE; }));
}

// The close button in the batch that answers the box: the box ends, and the close reaches the
// window once, at the next pump, not at the next box.
TEST_F(GameWindowTest, ACloseInTheBatchThatAnswersTheBoxReachesTheWindowOnceAfterIt) {
  InstallWindowMessageBoxes();
  script.Idle(2).KeyDown(0x31).Close().NextPump().KeyUp(0x31);  // N: "No", and the close button
  EXPECT_EQ(IDNO, ShowMessageBox("sure?", "caption", MB_YESNO));
  EXPECT_EQ(0u, CloseCount(procedure));  // not while the box ran
  Pump(2);
  EXPECT_EQ(1u, CloseCount(procedure));
  procedure.got.clear();
  script.Idle(2).KeyDown(0x15).NextPump().KeyUp(0x15);  // Y: "Yes"
  EXPECT_EQ(IDYES, ShowMessageBox("again?", "caption", MB_YESNO));
  Pump(2);
  EXPECT_EQ(0u, CloseCount(procedure));
  SetMessageBoxPresenter(nullptr);
}

// A body that takes the renderer away after its first pass, and counts the passes it is asked for
// after that.
struct RendererLosingBody : ModalBody {
  GameWindow& window;
  int passesWithoutRenderer = 0;
  bool abandoned = false;
  explicit RendererLosingBody(GameWindow& w) : window(w) {}
  bool Frame() override {
    if (!window.Screen().HasRenderer()) ++passesWithoutRenderer;
    return false;
  }
  bool AfterFrame() override {
    window.DestroyRenderer();
    return false;
  }
  void Abandon() override { abandoned = true; }
};

// A loop whose renderer goes while the script runs out ends without another pass: a pass draws
// with ImGui, which has no frame without a renderer.
TEST_F(GameWindowTest, ALoopThatLostItsRendererRunsNoPassWithoutIt) {
  RendererLosingBody body(window);
  script.MoveTo(5, 5);  // one batch: the script runs out at the pass after the renderer went
  window.Modal().RunModal(body);
  EXPECT_TRUE(body.abandoned);
  EXPECT_EQ(0, body.passesWithoutRenderer);
}

// The inactive application's wait presents what a pump would: an open menu keeps being drawn.
TEST_F(GameWindowTest, TheInactiveWaitPresentsAnOpenMenuAsAPumpDoes) {
  OpenFirstMenu();
  ASSERT_TRUE(window.Bar().PopupOpen());
  script.Idle(4);
  const uint64_t before = WindowProbe::PresentCount();
  window.WaitMessage();
  EXPECT_EQ(before + 1, WindowProbe::PresentCount());
}

// A key held when the window closed is not held in the next window: a scripted Ctrl left down at
// the end of one run does not make the next run's Z the Ctrl+Z accelerator.
TEST_F(GameWindowTest, AKeyHeldAtTheCloseIsNotHeldInTheNextWindow) {
  script.KeyDown(0x1D).NextPump();  // left Ctrl, never released
  Pump(2);
  window.Destroy();
  ASSERT_TRUE(window.Create("test", 800, 600, &menu, &procedure));
  std::string error;
  ASSERT_TRUE(window.CreateRenderer(-1, &error)) << error;
  window.Bar().SetAccelerators({{0x2C, true, false, 40012}});
  procedure.got.clear();
  script.KeyDown(0x2C).NextPump().KeyUp(0x2C);
  EXPECT_TRUE(KeySeenDown(0x2C, 3));
  EXPECT_FALSE(procedure.Has(WM_COMMAND, 40012));
}

// Characters shown for the first time get their glyphs before the frame is drawn: three such
// kanji take the width of six half-width question marks, not of three (the missing-glyph mark).
TEST_F(GameWindowTest, CharactersNeverShownBeforeGetTheirGlyphs) {
  if (FindJapaneseGothicFont().empty()) GTEST_SKIP() << "no Japanese font installed";
  const std::string kanji = "\x9F\x54\xEA\x61\xEA\x9A";
  menu.Entries() = {Menu::Popup(kanji, {Menu::Item(100, "Open")}), Menu::Popup("??????", {Menu::Item(101, "Quit")})};
  window.Bar().DrawMenuBar();
  Pump(1);
  Rect novel, marks;
  ASSERT_TRUE(WindowProbe::MenuTitleRect(0, &novel));
  ASSERT_TRUE(WindowProbe::MenuTitleRect(1, &marks));
  EXPECT_EQ(marks.right - marks.left, novel.right - novel.left);
  EXPECT_GT(novel.right - novel.left, 0);
}

// A typed character, never shown before, is in the font by the frame that shows it.
TEST_F(GameWindowTest, TypedCharactersGetTheirGlyphs) {
  if (FindJapaneseGothicFont().empty()) GTEST_SKIP() << "no Japanese font installed";
  script.Type(u8"\u9F8D\u9F95").NextPump();
  Pump(2);
  const std::string typed = "\xE9\xBE\x8D\xE9\xBE\x95";
  EXPECT_TRUE(ImGuiFontHasGlyphs(typed));
}

}  // namespace
