/*
 * Runs the yes/no box, the notice, the manual, the staff roll and the brand logo on plain coloured
 * pictures and simulated frames. Each screen call returns only when the screen has ended, so the
 * tests act from inside it: the onFrame hook moves the pointer, presses buttons, throws, and
 * records what is shown. Frame counts and Now() then tell when the screen reacted, at 10 ms a
 * frame. The number of children of MainScreen tells whether it took its nodes down again.
 */
#include "game/system_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error.h"
#include "base/input.h"
#include "game/picture_fixture.h"
#include "scene/buffered_screen.h"
#include "scene/cell_sprite.h"
#include "scene/widget_resources.h"

namespace {

constexpr uint32_t kBrand = 0xF0F0F0;
// The four page colours differ, so one pixel tells which manual page is up.
constexpr uint32_t kPageColours[] = {0x204080, 0x208040, 0x804020, 0x602080};

uint32_t RollColour(int n) { return uint32_t(0x100000 * n + 0x10); }

// The helpers for timed input wrap the hook that is already set and call it first, so several can
// be stacked. A test's own hook must therefore be assigned before them; assigned later, it would
// drop them.
class SystemScreens : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    std::vector<std::pair<std::string, PictureSpec>> pictures{
        {"brand", Solid(800, 600, kBrand)},
        // Normal cells dark, lit cells light; the parts sheet is 106 x 162.
        {"title/rm_parts", Patch(106, 162, {56, 0, 106, 162}, 0xFFFFFF)},
    };
    for (int p = 1; p <= 4; ++p)
      pictures.push_back({"title/rm_base" + std::to_string(p), Solid(800, 600, kPageColours[p - 1])});
    for (int n = 1; n <= 9; ++n) {
      char name[8];
      std::snprintf(name, sizeof(name), "ed%02d", n);
      pictures.push_back({name, Solid(800, 600, RollColour(n))});
    }
    UsePictures(pictures);
    // Taken after the setup and before any screen opens, so it is the count each screen must leave
    // behind.
    children_ = Children();
  }
  int Children() const {
    int n = 0;
    for (::Node* c = MainScreen->GetFirstChild(); c; c = c->GetNextSibling()) ++n;
    return n;
  }
  // The last child is the node added last; the result is null when that is not a CellSprite.
  CellSprite* Top() const { return dynamic_cast<CellSprite*>(MainScreen->GetLastChild()); }
  // Whether the presented frame shows a reddish, a whitish pixel in the rectangle.
  bool Any(const Rect& r, bool red) const {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const uint32_t c = Shown(x, y);
        const uint32_t g = (c >> 8) & 0xFF, b = c & 0xFF;
        // The gap between the two limits leaves out blended edge pixels: red needs green and blue
        // below 0x40, white needs both above 0xC0.
        if (red ? ((c >> 16) > 0xC0 && g < 0x40 && b < 0x40) : ((c >> 16) > 0xC0 && g > 0xC0 && b > 0xC0)) return true;
      }
    return false;
  }
  void MoveAt(int frame, int x, int y) {
    auto previous = frames_.onFrame;
    frames_.onFrame = [=](int n) {
      if (previous) previous(n);
      if (n == frame) {
        TestInput().pointerX = x;
        TestInput().pointerY = y;
      }
    };
  }
  void PressAt(int frame, uint32_t bits) {
    auto previous = frames_.onFrame;
    frames_.onFrame = [=](int n) {
      if (previous) previous(n);
      // Added with |= so that presses planned for the same frame do not wipe each other out.
      if (n == frame) TestInput().pressed |= bits;
    };
  }
  void ThrowAt(int frame, ScriptRequest request) {
    auto previous = frames_.onFrame;
    frames_.onFrame = [=](int n) {
      if (previous) previous(n);
      if (n == frame) throw ScriptException{request};
    };
  }
  int children_ = 0;
};

TEST(CentredPenX, CentresSixteenPixelBytesOnThePane) {
  // The pane is 720 pixels wide, so x = (720 - 16 * bytes) / 2: 12 bytes give (720 - 192) / 2 =
  // 264. 45 bytes fill it exactly, and longer texts start left of it, as 46 bytes do at -8.
  const struct {
    size_t bytes;
    int32_t x;
  } cases[] = {{0, 360}, {2, 344}, {12, 264}, {44, 8}, {45, 0}, {46, -8}, {90, -360}};
  for (const auto& c : cases) EXPECT_EQ(CentredPenX(c.bytes), c.x) << c.bytes;
}

TEST_F(SystemScreens, YesNoPaintsTheWordUnderThePointerRedAndAnswersTheClickedOne) {
  bool yesRed = false, noWhiteMeanwhile = false, noRed = false, yesWhiteAgain = false, boxShown = false;
  frames_.onFrame = [&](int n) {
    if (n == 2) boxShown = game_.shownScreen.kind == ModalScreenKind::YesNo;
    if (n == 3) {
      yesRed = Any(kYesRect, true);
      noWhiteMeanwhile = Any(kNoRect, false) && !Any(kNoRect, true);
    }
    if (n == 5) {
      noRed = Any(kNoRect, true);
      yesWhiteAgain = !Any(kYesRect, true) && Any(kYesRect, false);
    }
  };
  MoveAt(1, 330, 200);
  MoveAt(3, 450, 200);
  PressAt(6, kInputRightClick);  // the right button does nothing
  ClickAt(7, 470, 225);
  EXPECT_EQ(AskYesNo(game_, "ロードしてもよろしいですか？"), 0);
  // The click of frame 7 ends the box after frame 8; had the right button of frame 6 answered, the
  // count would be lower.
  EXPECT_EQ(frames_.count, 8);
  EXPECT_TRUE(boxShown);
  EXPECT_TRUE(yesRed);
  EXPECT_TRUE(noWhiteMeanwhile);
  EXPECT_TRUE(noRed);
  EXPECT_TRUE(yesWhiteAgain);
  EXPECT_EQ(Children(), children_) << "the box and the pane go";
  EXPECT_EQ(game_.shownScreen.kind, ModalScreenKind::None);
  EXPECT_EQ(game_.shownScreen.lastAnswer, 0);

  frames_.Reset();
  ClickAt(1, 304, 190);  // the corner of "はい"
  EXPECT_EQ(AskYesNo(game_, "?"), 1);
  EXPECT_EQ(game_.shownScreen.lastAnswer, 1);
}

TEST_F(SystemScreens, YesNoOutsideTheWordsWaits) {
  // The right edge lies outside the word, and 189 is one row above the top edge at 190. Only the
  // third click hits, so the box ends after frame 6; an earlier hit would end it sooner.
  ClickAt(1, 368, 210);  // right of "はい"
  ClickAt(3, 400, 189);  // above "いいえ"
  ClickAt(5, 400, 229);
  EXPECT_EQ(AskYesNo(game_, "?"), 0);
  EXPECT_EQ(frames_.count, 6);
}

TEST_F(SystemScreens, ScreensHoldARequestUntilTheyAreTakenDown) {
  const struct {
    const char* name;
    // A plain function pointer for all four; AskYesNo needs the lambda because it also takes a
    // text and returns an answer.
    void (*run)(GameData&);
  } cases[] = {
      {"yes/no", [](GameData& g) { AskYesNo(g, "?"); }},
      {"manual", ShowManual},
      {"staff roll", ShowStaffRoll},
      {"brand logo", ShowBrandLogo},
  };
  for (const auto& c : cases) {
    frames_.Reset();
    // The request passes through the running screen, which must remove its nodes and reset
    // shownScreen before the exception reaches the caller.
    ThrowAt(3, ScriptRequest::BackToTitle);
    try {
      c.run(game_);
      ADD_FAILURE() << c.name;
    } catch (const ScriptException& e) {
      EXPECT_EQ(e.code, ScriptRequest::BackToTitle) << c.name;
    }
    EXPECT_EQ(Children(), children_) << c.name;
    EXPECT_EQ(game_.shownScreen.kind, ModalScreenKind::None) << c.name;
  }
}

TEST_F(SystemScreens, NoticeWaitsForTheReleaseThenForTimeOrAClick) {
  // The button is already down when the notice opens, and must not count as the click that closes
  // it.
  TestInput().held = kInputLeftClick;
  bool shown = false;
  frames_.onFrame = [&](int n) {
    if (n == 1) shown = game_.shownScreen.kind == ModalScreenKind::Notice && game_.shownScreen.text == "セーブしました";
    if (n == 4) TestInput().held = 0;
  };
  uint32_t start = Now();
  ShowNotice(game_, "セーブしました", 2000);
  EXPECT_TRUE(shown);
  // The button is let go in frame 4, so 4 frames of 10 ms pass before the 2000 ms begin.
  EXPECT_EQ(Now() - start, 40u + 2000u);
  EXPECT_EQ(Children(), children_);

  frames_.Reset();
  PressAt(10, kInputLeftClick);
  start = Now();
  ShowNotice(game_, "x", 2000);
  // The press in frame 10 ends the wait after 10 * 10 ms.
  EXPECT_EQ(Now() - start, 100u);

  frames_.Reset();
  frames_.onFrame = [](int n) {
    // An exception of another type than a script request must lead to the same clean-up.
    if (n == 2) ThrowException("main", 1, 1, "Quit");
  };
  EXPECT_THROW(ShowNotice(game_, "x", 2000), ExceptionHandle);
  EXPECT_EQ(Children(), children_) << "the box and the pane go";
  EXPECT_EQ(game_.shownScreen.kind, ModalScreenKind::None);
}

TEST_F(SystemScreens, ManualPagesWrapBothWaysAndRightClickCloses) {
  std::vector<int> pages;
  std::vector<uint32_t> colours;
  bool lit = false;
  frames_.onFrame = [&](int n) {
    pages.push_back(game_.shownScreen.number);
    colours.push_back(Shown(100, 100));
    // Page 1 has blue 0x80, so a value above 0xC0 can only come from the lit cell.
    if (n == 2) lit = (Shown(640, 540) & 0xFF) > 0xC0;
  };
  MoveAt(1, 640, 540);                                                // over next: its lit cell
  ClickAt(3, kManualPreviousRect.left, kManualPreviousRect.top);      // 1 -> 4
  ClickAt(5, kManualNextRect.right - 1, kManualNextRect.bottom - 1);  // 4 -> 1
  ClickAt(7, kManualPreviousRect.left + 10, 550);                     // 1 -> 4
  ClickAt(9, kManualPreviousRect.left + 10, 550);                     // 4 -> 3
  ClickAt(11, kManualPreviousRect.right, 550);                        // beside it: nothing
  PressAt(14, kInputRightClick);
  ShowManual(game_);
  EXPECT_TRUE(lit);
  ASSERT_EQ(pages.size(), 14u);
  // Entry i is the page seen in frame i + 1. A click shows two frames later: the one of frame 3
  // brings page 4 from frame 5 on.
  const int want[] = {1, 1, 1, 1, 4, 4, 1, 1, 4, 4, 3, 3, 3, 3};
  for (size_t i = 0; i < pages.size(); ++i) {
    EXPECT_EQ(pages[i], want[i]) << i;
    EXPECT_EQ(colours[i], kPageColours[want[i] - 1]) << i;
  }
  EXPECT_EQ(Children(), children_);

  frames_.Reset();
  ClickAt(1, kManualCloseRect.left + 1, kManualCloseRect.top + 1);
  ShowManual(game_);
  EXPECT_EQ(frames_.count, 2);
}

TEST_F(SystemScreens, StaffRollFadesEachPictureAndAClickShortensItsWait) {
  std::vector<int> shownNumbers;
  frames_.onFrame = [&](int) {
    // Adds a number only when it changes, so each picture is listed once however many frames it
    // stays.
    if (shownNumbers.empty() || shownNumbers.back() != game_.shownScreen.number)
      shownNumbers.push_back(game_.shownScreen.number);
  };
  uint32_t start = Now();
  ShowStaffRoll(game_);
  // 17 fade frames in and out of 10 ms around each wait; no music to fade.
  EXPECT_EQ(Now() - start, 8u * (170 + 5000 + 170) + (170 + 20000 + 170));
  EXPECT_EQ(shownNumbers, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(Children(), children_);

  frames_.Reset();
  std::vector<int16_t> levels;
  frames_.onFrame = [&](int n) {
    if (n <= 40) levels.push_back(Top()->Params().level);
  };
  PressAt(20, kInputLeftClick);  // in the first picture's wait
  start = Now();
  ShowStaffRoll(game_);
  // The first fade takes frames 1 to 17, so the click of frame 20 leaves 3 frames or 30 ms of the
  // first wait. The other pictures keep their full time, the last one with 20000 ms.
  EXPECT_EQ(Now() - start, (170 + 30 + 170) + 7u * (170 + 5000 + 170) + (170 + 20000 + 170));
  ASSERT_GE(levels.size(), 40u);
  EXPECT_EQ(levels[0], 0);
  // The level rises by 16 a frame: frame 16 has 15 * 16 = 240, and frame 17 stops at 255 instead
  // of 256.
  EXPECT_EQ(levels[15], 240);
  EXPECT_EQ(levels[16], 255);
  EXPECT_EQ(levels[20], 255);
  EXPECT_EQ(levels[21], 239) << "the fade out starts at once";
}

TEST_F(SystemScreens, BrandLogoClicksJumpToFullLevelAndEndTheFadeOut) {
  std::vector<int16_t> levels;
  frames_.onFrame = [&](int) { levels.push_back(Top()->Params().level); };
  uint32_t start = Now();
  ShowBrandLogo(game_);
  // 65 fade-in frames, 5000 ms, 65 fade-out frames.
  EXPECT_EQ(Now() - start, 650u + 5000u + 650u);
  EXPECT_EQ(levels[0], 0);
  // The level rises by 4 a frame, so frame 64 has 63 * 4 = 252 and frame 65 stops at 255.
  EXPECT_EQ(levels[63], 252);
  EXPECT_EQ(levels[64], 255);
  EXPECT_EQ(Children(), children_);

  frames_.Reset();
  levels.clear();
  frames_.onFrame = [&](int) { levels.push_back(Top()->Params().level); };
  PressAt(5, kInputLeftClick);   // in the fade-in: full level at once, and the wait starts
  PressAt(10, kInputLeftClick);  // ends the wait
  PressAt(13, kInputLeftClick);  // in the fade-out: ends it
  start = Now();
  ShowBrandLogo(game_);
  // The third click ends the screen in frame 13, hence 13 * 10 ms.
  EXPECT_EQ(Now() - start, 130u);
  ASSERT_EQ(levels.size(), 13u);
  EXPECT_EQ(levels[4], 16);
  // Frame 5 still shows 4 * 4 = 16; the click takes effect in frame 6. The fade-out then starts in
  // frame 11 at 255 and falls by 4 a frame.
  EXPECT_EQ(levels[5], 255);
  EXPECT_EQ(levels[9], 255);
  EXPECT_EQ(levels[10], 255);
  EXPECT_EQ(levels[11], 251);
  EXPECT_EQ(levels[12], 247);
  EXPECT_EQ(Children(), children_);
}

}  // namespace
