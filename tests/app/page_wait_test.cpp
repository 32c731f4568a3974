// What the player sees of a message and its page wait, run through the real frame on the virtual
// clock: how long a message takes to print and the auto pause, the click cursor's blink, a hovered
// button's level, a font change while printing or waiting (and through the settings dialog), and
// the debug jump.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/input.h"
#include "base/settings.h"
#include "game/gui_script.h"
#include "game/settings_dialogs.h"
#include "game/story_state.h"
#include "platform/dialog_host.h"
#include "platform/window_probe.h"
#include "scene/message_window.h"
#include "scene/text_pane.h"
#include "story_fixture.h"

namespace {

// The SYSTEM sheet's click cursor cell and window buttons.
constexpr Rect kCursorCell{752, 408, 776, 432};
constexpr Rect kButtonCells{752, 288, 800, 408};
constexpr uint32_t kStoryLimitMs = 30000;

class PageWaitTest : public StoryTest {
 protected:
  void TearDown() override {
    script.SetPumpHandler(nullptr);
    app.Window()->SetVirtualPumpStep(17);
    app.game.debugLevel = 0;
    StoryTest::TearDown();
  }

  // Runs the scenario to its end; watch sees the script at every pump.
  void RunStory(const std::string& text, std::function<void(GuiScript&)> watch) {
    StorySession session;
    GuiScript gui(app.game, session);
    gui.Compile(text, "_start.txt");
    const uint32_t start = TimeGetTime();
    bool late = false;
    script.SetPumpHandler([&](InputScript&) {
      watch(gui);
      // A wait that never ends by itself (a pause of 0 waits for input) is clicked through.
      if (TimeGetTime() - start < kStoryLimitMs) return;
      if (!late) ADD_FAILURE() << "the story still runs after " << kStoryLimitMs << " ms";
      late = true;
      if (script.Empty()) script.ClickAt(400, 300);
    });
    EXPECT_EQ(gui.Run(-1), 0);
    script.SetPumpHandler(nullptr);
  }

  // A click at each page wait, a few pumps after it began.
  void ClickWhenWaiting(GuiScript& gui, int after = 2) {
    waited_ = gui.pageWaiting ? waited_ + 1 : 0;
    if (waited_ == after) script.ClickAt(400, 300);
  }

  uint32_t Shown(int x, int y) {
    FrameImage image(800, 600);
    EXPECT_TRUE(WindowProbe::ReadClient(&image));
    return image.At(x, y) & 0xFFFFFF;
  }

  // The message pane's pixels as they are now.
  static std::vector<uint32_t> PanePixels(GuiScript& gui) {
    TextPane& pane = *gui.display.messageWindow->Pane();
    std::vector<uint32_t> pixels(size_t(pane.GetWidth()) * size_t(pane.GetHeight()));
    for (int32_t y = 0; y < pane.GetHeight(); ++y)
      std::memcpy(&pixels[size_t(y) * size_t(pane.GetWidth())], pane.PixelAddress(0, y), size_t(pane.GetWidth()) * 4);
    return pixels;
  }

  static void SetFace(const char* face) {
    std::memset(SettingsBlock.fontName, 0, sizeof SettingsBlock.fontName);
    std::strncpy(SettingsBlock.fontName, face, sizeof SettingsBlock.fontName - 1);
  }

  int waited_ = 0;
};

// Pixels that differ between two pictures of the same size (all of them when the sizes differ).
size_t Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size()) return std::max(a.size(), b.size());
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

// Each channel at least (or at most) the level.
bool AllAtLeast(uint32_t rgb, uint32_t level) {
  return ((rgb >> 16) & 0xFF) >= level && ((rgb >> 8) & 0xFF) >= level && (rgb & 0xFF) >= level;
}
bool AllAtMost(uint32_t rgb, uint32_t level) {
  return ((rgb >> 16) & 0xFF) <= level && ((rgb >> 8) & 0xFF) <= level && (rgb & 0xFF) <= level;
}

// The base delay of 10 ms times the speed's factor after each character, on pumps of 1 ms.
TEST_F(PageWaitTest, TheMessageSpeedSetsTheWaitAfterEachCharacter) {
  app.Window()->SetVirtualPumpStep(1);
  const std::string text = "　あいうえお\n\n";  // six characters
  struct Case {
    int32_t index;  // -1: the start value, before any index is applied
    uint32_t perCharacter;
  };
  const Case cases[] = {{0, 0}, {1, 5}, {-1, 10}, {2, 20}, {3, 40}};
  uint32_t fastest = 0;
  for (const Case& c : cases) {
    app.game.speeds = TextSpeeds{};
    if (c.index >= 0) app.game.speeds.SetMessageSpeed(c.index);
    const uint32_t start = TimeGetTime();
    uint32_t printed = 0;
    RunStory(text, [&](GuiScript& gui) {
      if (gui.pageWaiting && printed == 0) printed = TimeGetTime() - start;
      ClickWhenWaiting(gui);
    });
    ASSERT_NE(printed, 0u) << c.index;
    if (c.index == 0) fastest = printed;
    EXPECT_EQ(printed - fastest, 6 * c.perCharacter) << c.index;
  }
}

// Without a voice the auto mode pauses twice the auto speed in ms (100 ms for 0) after a page.
TEST_F(PageWaitTest, TheAutoModePausesByTheAutoSpeed) {
  app.Window()->SetVirtualPumpStep(1);
  struct Case {
    int32_t index;
    uint32_t pause;
  };
  const Case cases[] = {{0, 100}, {1, 2}, {2, 200}, {3, 1200}, {4, 2000}};
  for (const Case& c : cases) {
    app.game.speeds = TextSpeeds{};
    app.game.speeds.SetAutoSpeed(c.index);
    std::vector<uint32_t> added;  // when each back-log entry was seen
    bool clicked = false;
    RunStory("　あ\n\n　い\n\n　う\n\n", [&](GuiScript& gui) {
      if (gui.Session().backLog.size() > added.size()) added.push_back(TimeGetTime());
      if (gui.pageWaiting && !clicked) {
        script.ClickAt(770, 500);  // the auto button
        clicked = true;
      }
    });
    ASSERT_EQ(added.size(), 3u) << c.index;
    // Between two pages: 10 ms after each of the two characters, the pause, and a frame each as the
    // break and the next message clear the window.
    EXPECT_EQ(added[2] - added[1], 20 + c.pause + 2) << c.index;
  }
}

// At a page wait the cursor shows at the window's lower right and blinks: 200 ms shown, 200 ms
// hidden (12 pumps of 17 ms each way).
TEST_F(PageWaitTest, TheClickCursorShowsAndBlinksAtAPageWait) {
  SystemImage->FillRect(&kCursorCell, 0x00FF00, 255);
  std::vector<bool> seen;  // at each pump of the wait from the one after its first frame: shown
  std::vector<uint32_t> corners;
  int pumps = 0;
  RunStory("　あ\n\n", [&](GuiScript& gui) {
    if (!gui.pageWaiting || ++pumps == 1) return;
    if (seen.size() == 3)
      for (auto [x, y] : {std::pair{752, 560}, {775, 583}, {751, 560}, {776, 583}, {752, 559}, {775, 584}})
        corners.push_back(Shown(x, y));
    seen.push_back((Shown(764, 572) & 0x00FF00) == 0x00FF00);
    if (seen.size() == 80) script.ClickAt(400, 300);
  });
  ASSERT_GE(seen.size(), 80u);
  ASSERT_EQ(corners.size(), 6u);
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(corners[i] & 0x00FF00, 0x00FF00u) << i;
  for (size_t i = 2; i < 6; ++i) EXPECT_NE(corners[i] & 0x00FF00, 0x00FF00u) << i;
  EXPECT_TRUE(seen[0]);
  std::vector<size_t> runs{1};  // pumps in a row of the same state
  for (size_t i = 1; i < 80; ++i) {
    if (seen[i] == seen[i - 1])
      ++runs.back();
    else
      runs.push_back(1);
  }
  ASSERT_EQ(runs.size(), 7u);
  for (size_t i = 0; i + 1 < runs.size(); ++i) EXPECT_EQ(runs[i], 12u) << i;
}

// The button under the pointer is drawn at its full level, the others at half.
TEST_F(PageWaitTest, AHoveredButtonIsDrawnAtItsFullLevel) {
  SystemImage->FillRect(&kButtonCells, 0xFFFFFF, 255);
  SettingsBlock.stopSkipAtUnread = 0;  // the skip button shows on an unread page too
  constexpr int kButtons = 5;
  std::vector<std::vector<uint32_t>> levels;  // per hovered button: each button's pixel
  int pumps = 0;
  RunStory("　あ\n\n", [&](GuiScript& gui) {
    if (!gui.pageWaiting) return;
    const int hovered = pumps / 4, phase = pumps % 4;
    ++pumps;
    if (hovered == kButtons) {
      if (phase == 0) script.MoveTo(400, 300).NextPump().ClickAt(400, 300);
      return;
    }
    if (phase == 0) script.MoveTo(776, 452 + 24 * hovered);
    if (phase == 3) {
      levels.emplace_back();
      for (int i = 0; i < kButtons; ++i) levels.back().push_back(Shown(790, 452 + 24 * i));
    }
  });
  ASSERT_EQ(levels.size(), size_t(kButtons));
  for (int hovered = 0; hovered < kButtons; ++hovered)
    for (int i = 0; i < kButtons; ++i) {
      const uint32_t rgb = levels[size_t(hovered)][size_t(i)];
      if (i == hovered)
        EXPECT_TRUE(AllAtLeast(rgb, 0xF7)) << hovered << " " << i << " " << std::hex << rgb;
      else
        EXPECT_TRUE(AllAtLeast(rgb, 0x70) && AllAtMost(rgb, 0x90)) << hovered << " " << i << " " << std::hex << rgb;
    }
}

// A face chosen in the settings while the message prints prints it again from its start in that
// face; chosen during the page wait, the page is drawn again in it at once. Either way the pane ends
// as a message printed in that face from the start shows it, and the run has taken the change.
TEST_F(PageWaitTest, AFontChangeReprintsTheMessageInTheNewFace) {
  const std::string text = "　海辺の駅に降り立った。\n\n";
  enum class Change { None, WhilePrinting, DuringTheWait, InTheDialog };
  // What the settings dialog does when OK takes the face: the record and the script's bit.
  auto chooseMincho = [](GuiScript& gui) {
    SetFace("ＭＳ 明朝");
    gui.settingsChanged |= kSettingsChangedFont;
  };
  // The dialog itself, on the pass's script: the first face of the list, then OK.
  auto chooseMinchoInTheDialog = [](GuiScript& gui) {
    GameData& game = gui.Game();
    game.fixedFontNames = {"ＭＳ 明朝", "ＭＳ ゴシック"};
    game.currentScript = &gui;
    ScriptedDialogHost host;
    host.Queue({{kSystemFont, 0}, {1}});
    GameWindow::Get().Modal().SetDialogHost(&host);
    EXPECT_TRUE(ShowSystemSettings(game, false, nullptr));
    GameWindow::Get().Modal().SetDialogHost(nullptr);
    game.currentScript = nullptr;
    game.fixedFontNames.clear();
  };
  uint32_t left = 0;  // the script's bits at its last pump
  auto pageAt = [&](Change change) {
    std::vector<uint32_t> pixels;
    int printing = 0, waiting = 0;
    RunStory(text, [&](GuiScript& gui) {
      left = gui.settingsChanged;
      const bool printingNow = !gui.Session().backLog.empty() && !gui.messageShown;
      if (printingNow && ++printing == 6 && change == Change::WhilePrinting) chooseMincho(gui);
      if (!gui.pageWaiting) return;
      ++waiting;
      if (waiting == 2 && change == Change::DuringTheWait) chooseMincho(gui);
      if (waiting == 2 && change == Change::InTheDialog) chooseMinchoInTheDialog(gui);
      if (waiting == 5) {
        pixels = PanePixels(gui);
        script.ClickAt(400, 300);
      }
    });
    return pixels;
  };
  SetFace("ＭＳ 明朝");
  const std::vector<uint32_t> mincho = pageAt(Change::None);
  SetFace("ＭＳ ゴシック");
  const std::vector<uint32_t> gothic = pageAt(Change::None);
  ASSERT_FALSE(mincho.empty());
  ASSERT_GT(Differing(mincho, gothic), 0u);  // the two faces print differently
  struct Case {
    const char* when;
    Change change;
  };
  for (const Case c : {Case{"while printing", Change::WhilePrinting}, Case{"during the wait", Change::DuringTheWait},
                       Case{"in the dialog during the wait", Change::InTheDialog}}) {
    SetFace("ＭＳ ゴシック");
    EXPECT_EQ(Differing(pageAt(c.change), mincho), 0u) << c.when;
    EXPECT_EQ(left & kSettingsChangedFont, 0u) << c.when;
  }
  SetFace("ＭＳ ゴシック");
}

// The jump chosen in the debug window is taken at the next page wait only with debugging on.
TEST_F(PageWaitTest, TheDebugJumpIsTakenOnlyWithTheDebuggingSwitch) {
  struct Case {
    int32_t debugLevel;
    const char* second;  // the message after the first page
  };
  for (const Case c : {Case{0, "　二。"}, Case{1, "　三。"}}) {
    app.game.debugLevel = c.debugLevel;
    std::vector<std::string> messages;
    RunStory("　一。\n\n　二。\n\n.LAB THERE\n　三。\n\n", [&](GuiScript& gui) {
      if (gui.pageWaiting && !gui.debugJump.pending && gui.Session().backLog.size() == 1 && waited_ == 0) {
        std::strcpy(gui.debugJump.label, "THERE");
        gui.debugJump.pending = true;
      }
      const auto& backLog = gui.Session().backLog;
      if (backLog.size() > messages.size()) messages.push_back(backLog.back().text);
      ClickWhenWaiting(gui);
    });
    ASSERT_GE(messages.size(), 2u) << c.debugLevel;
    EXPECT_EQ(messages[1], c.second) << c.debugLevel;
  }
}

}  // namespace
