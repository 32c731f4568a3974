/*
 * Runs the album, replay menu, music mode, layered pictures and the start from the title against a
 * packed archive of flat-coloured pictures. A screen call returns only when the screen is left, so
 * a test first hooks its frames, through At or frames_.onFrame, and then makes the call. The hooks
 * read pixels with Shown and steer through TestInput, and what they point at or press in one frame
 * shows in the next. Most tests end by comparing the main screen's child count with the one taken
 * in SetUp, which catches nodes left behind.
 */
#include "game/extra_screens.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/frame_wait.h"
#include "base/input.h"
#include "game/menu_items.h"
#include "game/picture_fixture.h"
#include "game/title_menus.h"
#include "platform/message_box.h"
#include "scene/buffered_screen.h"
#include "script/variables.h"
#include "support/test_support.h"
#include "surface/image_fixtures.h"

namespace {

// Flat colours let one pixel tell which picture, cell or layer is on the screen. kLit serves both
// the back button and the music tracks, so those checks also depend on where the pixel is.
constexpr uint32_t kPage = 0x203040;
constexpr uint32_t kBackNormal = 0x808000;
constexpr uint32_t kLit = 0xFFFFFF;
constexpr uint32_t kThumb = 0x00C000;
constexpr uint32_t kThumbHover = 0xC000C0;
constexpr uint32_t kLocked = 0x404040;
constexpr uint32_t kBase = 0xC00000;
constexpr uint32_t kSun = 0x0000C0;
constexpr uint32_t kTree = 0x00C0C0;
constexpr uint32_t kRoom = 0xC0C000;
constexpr uint32_t kBgmBack = 0x102030;

struct Fill {
  Rect rect;
  uint32_t colour;
};

// A PNG of w x h, clear but for the filled rectangles (later ones over earlier ones).
std::string Sheet(int w, int h, const std::vector<Fill>& fills) {
  PngSpec png;
  png.width = w;
  png.height = h;
  png.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
  for (int y = 0; y < h; ++y) {
    ByteVec row;
    for (int x = 0; x < w; ++x) {
      uint32_t c = 0;
      uint8_t alpha = 0;
      for (const Fill& f : fills)
        if (f.rect.Contains(x, y)) c = f.colour, alpha = 255;
      // PNG wants the bytes as red, green, blue, alpha, so 0x203040 becomes 20 30 40. A pixel in
      // no rectangle stays at alpha 0.
      row.insert(row.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), alpha});
    }
    png.rows.push_back(std::move(row));
  }
  const ByteVec bytes = EncodePng(png);
  return std::string(bytes.begin(), bytes.end());
}

// The page picture: the page with the back button's normal cell and its lit cell below it.
std::string PagePicture() {
  // The cells are 48 x 48 and lie side by side from row 608, under the 600 rows of the page:
  // normal at x 696, lit at x 744.
  return Sheet(800, 656,
               {{{0, 0, 800, 600}, kPage}, {{696, 608, 744, 656}, kBackNormal}, {{744, 608, 792, 656}, kLit}});
}

// Thumbnails of 60 x 40 for n entries: normal, lit, and the locked cell under them.
std::string Thumbnails(int n) {
  std::vector<Fill> fills;
  for (int j = 0; j < n; ++j) {
    fills.push_back({{0, 112 * j, 60, 112 * j + 40}, kThumb});
    fills.push_back({{144, 112 * j, 204, 112 * j + 40}, kThumbHover});
  }
  // The rows are 112 apart and the lit cells start at x 144. For n = 4 the entries begin at y 0,
  // 112, 224 and 336, the shared locked cell at y 448, and the sheet is 288 x 560.
  fills.push_back({{0, 112 * n, 60, 112 * n + 40}, kLocked});
  return Sheet(288, 112 * (n + 1), fills);
}

// The album's first entry has empty codes in the middle and at the end, the second names a layer
// with no picture, and the third is too short to be a code. The flags differ in letter case from
// the codes and labels they must match. In the replay list, NOPE has no label in the scenario and
// TOP has no page before it.
const char kConfig[] =
    "<?xml version=\"1.0\"?>\n<config>\n"
    "<cgalbum width=\"60\" height=\"40\">\n"
    "  <cg pos=\"100,100\" flag=\"b01\">B011100,,B020000,</cg>\n"
    "  <cg pos=\"300,100\" flag=\"B02\">B020100</cg>\n"
    "  <cg pos=\"500,100\" flag=\"B02\">B01</cg>\n"
    // far off the screen: its rectangle must not overflow
    "  <cg pos=\"2147483647,-2147483648\" flag=\"B01\">B010000</cg>\n"
    "</cgalbum>\n"
    "<sceneplay width=\"60\" height=\"40\">\n"
    "  <cg pos=\"100,100\" flag=\"station\"/>\n"
    "  <cg pos=\"300,100\" flag=\"NOPE\"/>\n"
    "  <cg pos=\"500,100\" flag=\"TOP\"/>\n"
    "</sceneplay>\n</config>\n";

// The blank lines part the pages. The label STATION follows one, so it has a page break to start
// from, while TOP is on the very first line. The text after .SED must never show in a replay.
const std::string kScenario = Sjis(u8".LAB TOP\n.SFS STATION\n　一\n\n.LAB STATION\n　二\n.SED\n\n　三\n");

std::map<uint32_t, std::string> MenuLabels;

// Swaps the label in the map and returns the one it replaced. Tests read MenuLabels during and
// after a replay to see the text change and come back.
std::string Relabel(uint32_t id, std::string_view label) {
  std::string before = MenuLabels[id];
  MenuLabels[id] = std::string(label);
  return before;
}

class ExtraScreens : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    // The B01 pictures are a full base and two patches in opposite corners, so B011100 shows kBase
    // in the middle, kSun at the top left and kTree at the bottom right.
    std::vector<FixtureFile> files{
        {"config.xml", kConfig},
        {"title/cg_p1.png", PagePicture()},
        {"title/s_p1.png", PagePicture()},
        {"title/cg_thumb1.png", Thumbnails(4)},
        {"title/s_thumb1.png", Thumbnails(3)},
        {"B010000.png", PicturePng(Solid(800, 600, kBase))},
        {"B011000.png", PicturePng(Patch(800, 600, {0, 0, 100, 100}, kSun))},
        {"B010100.png", PicturePng(Patch(800, 600, {700, 500, 800, 600}, kTree))},
        {"B020000.png", PicturePng(Solid(800, 600, kRoom))},
        {"title/bgm_mode.png",
         Sheet(800, 864, {{{0, 0, 800, 600}, kBgmBack}, {{0, 608, 600, 864}, kLit}, {{608, 608, 656, 656}, kLit}})},
        {"title/title.png", PicturePng(Solid(800, 1176, kPage))},
        {"iv.txt", "//\n"},
        {"_start.txt", kScenario},
    };
    archive_ = std::make_unique<ArchiveHolder>(OpenArchive(WriteImage(dir_, BuildArchive({}, files))));
    ASSERT_TRUE(*archive_);
    game_.scriptArchive = archive_->get();
    game_.currentScript = script_.get();
    WaitFrame();
    // The count is zeroed after the wait, so that frame 1 in At is the first frame of the screen
    // under test.
    frames_.count = 0;
    children_ = Children();
    // Boxes are answered with OK at once and their texts kept, so a test can go on past an error
    // and check what was said. The hook holds this, so TearDown must remove it.
    SetMessageBoxHook([this](std::string_view text, std::string_view, unsigned) {
      boxes_.emplace_back(text);
      return int(IDOK);
    });
    MenuLabels = {{kMenuBackToTitle, Sjis(u8"タイトルに戻る(&X)")}};
    SetMenuItemLabeler(Relabel);
  }
  void TearDown() override {
    SetMenuItemLabeler(nullptr);
    SetMessageBoxHook(nullptr);
    game_.currentScript = nullptr;
    StoryTest::TearDown();
  }
  int Children() const {
    int n = 0;
    for (::Node* c = MainScreen->GetFirstChild(); c; c = c->GetNextSibling()) ++n;
    return n;
  }
  // Runs fn in the hook of frame n, after what was hooked before.
  void At(int frame, std::function<void()> fn) {
    auto previous = frames_.onFrame;
    // The lambda copies the earlier hook, the frame and fn, since it outlives this call. Calls
    // therefore chain: after At(1) and At(2), each frame runs both checks in that order, and only
    // the one whose number matches acts.
    frames_.onFrame = [=](int n) {
      if (previous) previous(n);
      if (n == frame) fn();
    };
  }
  static void Point(int x, int y) {
    TestInput().pointerX = x;
    TestInput().pointerY = y;
  }
  static void Press(uint32_t bits) { TestInput().pressed |= bits; }
  std::vector<std::string> boxes_;
  int children_ = 0;
};

}  // namespace

TEST_F(ExtraScreens, AlbumShowsAnOpenEntryLitAndCyclesItsCodesUntilTheRightButton) {
  // The flag of the first entry is written b01, so this also covers matching without regard to
  // case. The B02 entries stay locked.
  session_.seenBackgroundCodes = {"B01"};
  std::map<int, uint32_t> seen;
  std::map<int, std::string> codes;
  At(1, [&] {
    seen[1] = Shown(110, 110);
    EXPECT_EQ(Shown(730, 540), kBackNormal);
    EXPECT_EQ(Shown(310, 110), kLocked);
    EXPECT_EQ(game_.shownScreen.kind, ModalScreenKind::CgAlbum);
    Point(110, 110);
  });
  At(2, [&] {
    seen[2] = Shown(110, 110);
    Press(kInputLeftClick);
  });
  // n is captured by value, because the hooks run after this loop has ended. Frame 3 shows
  // B011100, a click gives B020000 in frame 4, the next wraps round to B011100 in frame 5, and the
  // right click there leads back to the album for frame 6.
  for (int n = 3; n <= 5; ++n)
    At(n, [&, n] {
      seen[n] = Shown(400, 300);
      codes[n] = game_.shownScreen.text;
      if (n == 3) {
        EXPECT_EQ(Shown(50, 50), kSun);
        EXPECT_EQ(Shown(750, 550), kTree);
      }
      Press(n == 5 ? kInputRightClick : kInputLeftClick);
    });
  At(6, [&] {
    EXPECT_EQ(game_.shownScreen.kind, ModalScreenKind::CgAlbum);
    seen[6] = Shown(400, 300);
    Press(kInputRightClick);
  });
  ShowCgAlbum(game_);
  EXPECT_EQ(frames_.count, 6);
  EXPECT_EQ(seen[1], kThumb);
  EXPECT_EQ(seen[2], kThumbHover);
  EXPECT_EQ(seen[3], kBase);
  EXPECT_EQ(seen[4], kRoom);
  EXPECT_EQ(seen[5], kBase);
  EXPECT_EQ(seen[6], kPage);
  EXPECT_EQ(codes[3], "B011100");
  EXPECT_EQ(codes[4], "B020000") << "the empty code is skipped";
  EXPECT_EQ(codes[5], "B011100") << "the trailing empty code is skipped";
  EXPECT_EQ(Children(), children_);
  EXPECT_EQ(game_.shownScreen.kind, ModalScreenKind::None);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(session_.seenBackgroundCodes.size(), 1u) << "viewing adds no background code";
}

TEST_F(ExtraScreens, AlbumWithNothingSeenIsLockedAndItsBackButtonLeaves) {
  At(1, [&] {
    EXPECT_EQ(Shown(110, 110), kLocked);
    Point(110, 110);
  });
  At(2, [&] {
    EXPECT_EQ(Shown(110, 110), kLocked) << "a locked entry never lights";
    // This click must do nothing: frame 3 still finds the album open, and only the back button
    // ends it.
    Press(kInputLeftClick);
  });
  At(3, [&] {
    EXPECT_EQ(game_.shownScreen.kind, ModalScreenKind::CgAlbum);
    Point(730, 540);
  });
  At(4, [&] {
    EXPECT_EQ(Shown(730, 540), kLit);
    Press(kInputLeftClick);
  });
  ShowCgAlbum(game_);
  EXPECT_EQ(frames_.count, 4);
  EXPECT_EQ(Children(), children_);
}

TEST_F(ExtraScreens, AlbumReportsAMissingLayerAndAShortCodeAndStays) {
  // Opens both B02 entries. The first has its base picture B020000 but no B020100.png, so the box
  // must name that layer. The second has the code B01, which is too short. After each box the
  // album goes on with the next frame.
  session_.seenBackgroundCodes = {"b02"};
  At(1, [&] {
    Point(310, 110);
    Press(kInputLeftClick);
  });
  At(2, [&] {
    EXPECT_EQ(game_.shownScreen.kind, ModalScreenKind::CgAlbum);
    Point(510, 110);
    Press(kInputLeftClick);
  });
  At(3, [&] { Press(kInputRightClick); });
  ShowCgAlbum(game_);
  EXPECT_EQ(frames_.count, 3);
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_NE(boxes_[0].find("'B020100'"), std::string::npos) << boxes_[0];
  EXPECT_EQ(boxes_[1], Sjis(u8"画像の指定が短すぎます。[B01]"));
  EXPECT_EQ(Children(), children_);
}

TEST_F(ExtraScreens, LayeredCgAnswersTheButtonAndShowsOnlyTheLayersNamed) {
  // The pixel read is (50, 50). The patch of B011000 covers it, while that of B010100 lies at the
  // bottom right and leaves the base colour there. A left click answers true, a right click false.
  const struct {
    const char* code;
    uint32_t button;
    bool answer;
    uint32_t corner;
  } cases[] = {
      {"B010000", kInputLeftClick, true, kBase},
      {"B011000", kInputRightClick, false, kSun},
      {"B010100", kInputLeftClick, true, kBase},
  };
  for (const auto& c : cases) {
    frames_.Reset();
    uint32_t corner = 0;
    At(1, [&] {
      corner = Shown(50, 50);
      Press(c.button);
    });
    EXPECT_EQ(ShowLayeredCg(game_, c.code), c.answer) << c.code;
    EXPECT_EQ(corner, c.corner) << c.code;
    EXPECT_EQ(Children(), children_);
  }
  // The first code has six characters, one too few, and the second has no picture in the archive.
  // Neither may leave a node on the main screen.
  EXPECT_THROW(ShowLayeredCg(game_, "B01000"), ExceptionHandle);
  EXPECT_THROW(ShowLayeredCg(game_, "B030000"), ExceptionHandle);
  EXPECT_EQ(Children(), children_);
}

TEST_F(ExtraScreens, EveryScreenHoldsARequestUntilItIsTakenDown) {
  const struct {
    const char* name;
    void (*run)(GameData&);
  } cases[] = {
      {"album", ShowCgAlbum},
      {"replay", ShowSceneReplay},
      {"music", ShowBgmMode},
      {"layered", [](GameData& g) { ShowLayeredCg(g, "B011100"); }},
  };
  for (const auto& c : cases) {
    frames_.Reset();
    // The request is thrown from inside the screen's own frame wait, so it passes out through the
    // screen's code. The screen must be off the main screen and shownScreen back at None by the
    // time it is caught.
    At(1, [] { throw ScriptException{ScriptRequest::StepBack}; });
    try {
      c.run(game_);
      ADD_FAILURE() << c.name << " did not raise the request";
    } catch (const ScriptException& e) {
      EXPECT_EQ(e.code, ScriptRequest::StepBack) << c.name;
    }
    EXPECT_EQ(Children(), children_) << c.name;
    EXPECT_EQ(game_.shownScreen.kind, ModalScreenKind::None) << c.name;
  }
}

namespace {

// Drives the replay menu: while a replay runs, clicks away from the menu every frame (or does what
// during says); in the menu, does the next of the steps.
struct ReplayDriver {
  explicit ReplayDriver(const GuiScript* replayed) : script(replayed) {}
  const GuiScript* script;  // the script the replays run on
  std::vector<std::function<void()>> menuSteps;
  std::function<bool(int replayFrame)> during;  // true when it handled the frame
  int replays = 0;
  int replayFrame = 0;
  size_t step = 0;
  void operator()(int) {
    if (script->replayMode) {
      // The counter is zero only on the first frame of a replay, since each menu frame resets it.
      // That counts every replay once, and during sees its first frame as 1.
      if (replayFrame++ == 0) ++replays;
      if (during && during(replayFrame)) return;
      TestInput().pointerX = 10;
      TestInput().pointerY = 10;
      TestInput().pressed |= kInputLeftClick;
      return;
    }
    replayFrame = 0;
    // One step is used up for each menu frame. Once they have run out the driver does nothing
    // more, so the last step has to leave the menu.
    if (step < menuSteps.size()) menuSteps[step++]();
  }
};

}  // namespace

TEST_F(ExtraScreens, ReplayRunsFromThePageBeforeTheLabelToTheSceneEndAndBack) {
  Compile(kScenario);
  script_->display.Destroy();
  session_.sceneFlags = {"STATION", "NOPE", "TOP"};
  // White is set here so that finding Black inside the replay proves the state was cleared and not
  // carried over.
  session_.screenState[kStateBackground].kind = KindCode(BackgroundKind::White);
  ReplayDriver driver(script_.get());
  bool menuStates = false;
  std::string label;
  uint8_t backgroundKind = 99;
  // These values hold only while the replay runs, so they are copied on its first frame and
  // checked after the menu has closed. Returning false lets the driver go on clicking.
  driver.during = [&](int frame) {
    if (frame == 1) {
      menuStates = MenuItemStates[kMenuBackToTitle] && MenuItemStates[kMenuLoad];
      label = MenuLabels[kMenuBackToTitle];
      backgroundKind = session_.screenState[kStateBackground].kind;
    }
    return false;
  };
  auto click = [](int x, int y) {
    return [=] {
      Point(x, y);
      Press(kInputLeftClick);
    };
  };
  // All three entries are open, but only the first click starts a replay. NOPE gives the box for a
  // missing label and TOP the one about the page break, after which the right click leaves: one
  // replay, two boxes, four steps.
  driver.menuSteps = {click(110, 110), click(310, 110), click(510, 110), [] { Press(kInputRightClick); }};
  // std::function would copy the driver, and the counts checked below would stay at zero. std::ref
  // makes the hook work on this one.
  frames_.onFrame = std::ref(driver);
  ShowSceneReplay(game_);
  EXPECT_EQ(driver.replays, 1);
  EXPECT_EQ(driver.step, 4u);
  EXPECT_TRUE(menuStates);
  EXPECT_EQ(label, Sjis(u8"再生メニューに戻る(&X)"));
  EXPECT_EQ(MenuLabels[kMenuBackToTitle], Sjis(u8"タイトルに戻る(&X)"));
  EXPECT_EQ(backgroundKind, KindCode(BackgroundKind::Black)) << "the replay starts from a cleared screen state";
  EXPECT_EQ(script_->replayMode, 0);
  ASSERT_FALSE(session_.backLog.empty());
  EXPECT_NE(session_.backLog.back().text.find(Sjis(u8"二")), std::string::npos);
  for (const BackLogEntry& entry : session_.backLog)
    EXPECT_EQ(entry.text.find(Sjis(u8"三")), std::string::npos) << "the replay ends at the scene end";
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0], Sjis(u8"ラベルが見つかりません。[NOPE]"));
  EXPECT_NE(boxes_[1].find(Sjis(u8"ページ区切り")), std::string::npos);
  EXPECT_EQ(Children(), children_);
}

TEST_F(ExtraScreens, BackToTheTitleDuringAReplayReturnsToTheMenuAndALoadLeavesIt) {
  Compile(kScenario);
  script_->display.Destroy();
  session_.sceneFlags = {"STATION"};
  const struct {
    ScriptRequest request;
    bool leaves;
  } cases[] = {{ScriptRequest::BackToTitle, false}, {ScriptRequest::LoadSlot, true}};
  for (const auto& c : cases) {
    frames_.Reset();
    ReplayDriver driver(script_.get());
    driver.during = [&](int frame) {
      // By frame 2 the replay is under way with its mode and menu label set, so the checks below
      // show that both are put back when a request cuts it short.
      if (frame == 2) throw ScriptException{c.request};
      return false;
    };
    driver.menuSteps = {[] {
                          Point(110, 110);
                          Press(kInputLeftClick);
                        },
                        [] { Press(kInputRightClick); }};
    frames_.onFrame = std::ref(driver);
    game_.requestedSlot = 4;
    bool left = false;
    try {
      ShowSceneReplay(game_);
    } catch (const ScriptException& e) {
      left = true;
      EXPECT_EQ(e.code, ScriptRequest::LoadSlot);
    }
    EXPECT_EQ(left, c.leaves);
    EXPECT_EQ(driver.replays, 1);
    // The load passes out of the menu after the one click. Going back to the title ends just the
    // replay, so the menu runs on and takes its second step, the right click.
    EXPECT_EQ(driver.step, c.leaves ? 1u : 2u);
    EXPECT_EQ(script_->replayMode, 0);
    EXPECT_EQ(MenuLabels[kMenuBackToTitle], Sjis(u8"タイトルに戻る(&X)"));
    EXPECT_EQ(Children(), children_);
  }
}

TEST_F(ExtraScreens, MusicModeLightsTheTrackUnderThePointerAndPlaysTheClickedOne) {
  std::map<int, std::string> playing;
  At(1, [&] {
    EXPECT_EQ(Shown(150, 150), kBgmBack);
    EXPECT_EQ(game_.shownScreen.kind, ModalScreenKind::BgmMode);
    Point(150, 150);
  });
  At(2, [&] {
    EXPECT_EQ(Shown(150, 150), kLit);
    Press(kInputLeftClick);
  });
  // The click of frame 2 has been acted on by now, so the name is read here. Moving the pointer to
  // another track must also put out the first one, which frame 4 checks.
  At(3, [&] {
    playing[3] = std::string(game_.nowPlaying.Name(0));
    Point(150, 440);
  });
  At(4, [&] {
    EXPECT_EQ(Shown(150, 150), kBgmBack);
    EXPECT_EQ(Shown(150, 440), kLit);
    Press(kInputLeftClick);
  });
  At(5, [&] {
    playing[5] = std::string(game_.nowPlaying.Name(0));
    Point(730, 540);
  });
  At(6, [&] {
    EXPECT_EQ(Shown(730, 540), kLit);
    Press(kInputLeftClick);
  });
  ShowBgmMode(game_);
  EXPECT_EQ(frames_.count, 6);
  EXPECT_EQ(playing[3], "BGM01");
  EXPECT_EQ(playing[5], "BGM04");
  EXPECT_TRUE(game_.nowPlaying.Name(0).empty()) << "the same music starts again next time";
  EXPECT_EQ(Children(), children_);
}

TEST_F(ExtraScreens, ANewGameStartsWithNoCommittedVariables) {
  // Makes the fixture's folder the current one, so relative paths used by the game land there.
  // home is initialised before the constructor body changes the folder, and the destructor goes
  // back even when the test is left by an exception.
  struct InFolder {
    std::filesystem::path home = std::filesystem::current_path();
    explicit InFolder(const std::filesystem::path& folder) { std::filesystem::current_path(folder); }
    ~InFolder() { std::filesystem::current_path(home); }
  } inFolder(dir_.Path());
  SavedVariables.SetInt("OLD", 5);
  LiveVariables.SetInt("OLD", 5);
  // old starts as true, so the test cannot pass unless the hook reached the first page and looked.
  bool ran = false, old = true;
  // The title's start button once the title answers clicks, then a look at the first page.
  frames_.onFrame = [&](int) {
    const GuiScript* script = game_.currentScript;
    // A message window means the new game has reached its first page. Both variable sets are
    // searched there, and the request then ends the run.
    if (script && script->display.messageWindow) {
      ran = true;
      old = SavedVariables.Find(VAR_INTEGER, "OLD") || LiveVariables.Find(VAR_INTEGER, "OLD");
      throw ScriptException{ScriptRequest::BackToTitle};
    }
    // The title is on the screen before it answers clicks, so the press waits for takesClicks. The
    // point is 10 pixels inside the second menu row, one pitch below the top one.
    if (game_.shownScreen.kind == ModalScreenKind::Title && game_.shownScreen.takesClicks) {
      Point(kMenuButtonX + 10, kMenuRowTop + kMenuRowPitch + 10);
      Press(kInputLeftClick);
    }
  };
  // SetUp pointed this at the fixture's script, which the hook could otherwise take for the one
  // the game starts.
  game_.currentScript = nullptr;
  EXPECT_EQ(RunGame(game_, "_start.txt", 0), 1);
  EXPECT_TRUE(ran);
  EXPECT_FALSE(old);
  // The variables are global and would carry over into later tests.
  SavedVariables.Clear();
}
