/*
 * Plays the title screen from a script: callbacks hung on frames_.onFrame move the pointer, press
 * buttons, sample pixels and sprites or throw at chosen frame numbers. A test schedules its
 * callbacks first and then calls ShowTitle, which runs until it returns an answer or throws. The
 * samples are compared afterwards, mostly together with the total frame count, so a screen that
 * takes one frame more or less fails. Input set in one frame shows its effect in the next.
 */
#include "game/title_menus.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/input.h"
#include "game/picture_fixture.h"
#include "game/system_screens.h"
#include "pixel/blt_params.h"
#include "platform/dialog_host.h"
#include "platform/game_window.h"
#include "scene/buffered_screen.h"
#include "scene/cell_sprite.h"

namespace {

constexpr uint32_t kBackground = 0x336699;
constexpr uint32_t kLit = 0xFFFFFF;
constexpr int kX = 572;  // the middle of the button column
// The middle of the title's buttons, and of the menus' back buttons.
constexpr int kManualY = 324, kStartY = 372, kLoadY = 420, kConfigY = 468, kExtrasY = 516, kQuitY = 564;
// The same row as kQuitY: the screen that is open decides whether a click there goes back or
// quits.
constexpr int kBackY = 564;
constexpr int kFade = 16;
// Frames count from 1. The fade in takes 1 to 16, so 17 is the first frame drawn with the plain
// copy and the earliest one after which these tests press a button.
constexpr int kFirstButtonFrame = kFade + 1;

class TitleMenus : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    // The background and the normal cells in one colour, the lit cells white.
    std::vector<std::pair<std::string, PictureSpec>> pictures{
        {"title/title", {800, 1176, kBackground, 0, {0, 896, 800, 1176}, kLit}},
        {"title/rm_parts", Solid(106, 162, 0x202020)},
    };
    for (int p = 1; p <= 4; ++p) pictures.push_back({"title/rm_base" + std::to_string(p), Solid(800, 600, 0x804020)});
    UsePictures(pictures);
    // Counted before any title is shown: Sprite() skips this many nodes and ExpectTakenDown()
    // expects to find the same number again.
    children_ = Children();
  }
  int Children() const {
    int n = 0;
    for (::Node* c = MainScreen->GetFirstChild(); c; c = c->GetNextSibling()) ++n;
    return n;
  }
  // The title's sprites: 0 the background, 1 to 6 its buttons; then what the menus add.
  CellSprite* Sprite(int i) const {
    ::Node* c = MainScreen->GetFirstChild();
    for (int n = 0; c && n < children_ + i; ++n) c = c->GetNextSibling();
    return dynamic_cast<CellSprite*>(c);
  }
  // Adds to the callback chain instead of replacing it. Earlier entries run first, so a test that
  // assigns frames_.onFrame directly must do so before its first At, Press or ThrowAt, or it would
  // drop them.
  void At(int frame, std::function<void()> what) {
    auto previous = frames_.onFrame;
    // Captured by value, because the chain runs long after this call has returned.
    frames_.onFrame = [=](int n) {
      if (previous) previous(n);
      if (n == frame) what();
    };
  }
  // The pointer at (x, y) and the button pressed, read by the code after frame n.
  void Press(int frame, int x, int y, uint32_t bits = kInputLeftClick) {
    At(frame, [=] {
      TestInput().pointerX = x;
      TestInput().pointerY = y;
      // Or-ed in, so that two presses scheduled for one frame add up. The pointer stays where it
      // was put until a later callback moves it.
      TestInput().pressed |= bits;
    });
  }
  void ThrowAt(int frame, ScriptRequest request) {
    // The exception leaves through the frame wait, so it surfaces in whichever screen is waiting
    // at that moment.
    At(frame, [=] { throw ScriptException{request}; });
  }
  void ExpectTakenDown() {
    EXPECT_EQ(Children(), children_);
    EXPECT_EQ(game_.shownScreen.kind, ModalScreenKind::None);
  }
  int children_ = 0;
};

TEST_F(TitleMenus, FadesInAndOutInSixteenFramesWithTheBrightnessOperation) {
  std::vector<int16_t> levels;
  std::vector<uint32_t> ops;
  std::vector<uint32_t> corner;
  // The recorder runs once a frame, so index i of the vectors holds frame i + 1.
  frames_.onFrame = [&](int) {
    levels.push_back(Sprite(0)->Params().level);
    ops.push_back(Sprite(0)->Params().mode);
    EXPECT_EQ(Sprite(6)->Params().mode, Sprite(0)->Params().mode) << "the buttons fade with the background";
    corner.push_back(Shown(10, 10));
  };
  Press(kFirstButtonFrame + 3, kX, kQuitY);
  EXPECT_EQ(ShowTitle(game_), kTitleQuit);
  const int chosen = kFirstButtonFrame + 3;
  ASSERT_EQ(frames_.count, chosen + kFade);
  // Sixteen steps of 17 cover 0 to 255 exactly: i = 15 gives 17 * 15 = 255. The press after frame
  // 20 makes frame 21, index 20, the first of the fade out, still at 255; frame 36 ends it at 0.
  for (int i = 0; i < kFade; ++i) {
    EXPECT_EQ(levels[size_t(i)], 17 * i) << i;
    EXPECT_EQ(ops[size_t(i)], BltMode(BlitOp::Bright)) << i;
    EXPECT_EQ(levels[size_t(chosen + i)], 255 - 17 * i) << i;
    EXPECT_EQ(ops[size_t(chosen + i)], BltMode(BlitOp::Bright)) << i;
  }
  // Indexes 16 to 19, the frames 17 to 20 between the fades, use the plain copy and not Bright at
  // full level.
  for (int f = kFade; f < chosen; ++f) EXPECT_EQ(ops[size_t(f)], BltMode(BlitOp::Copy)) << f;
  EXPECT_EQ(corner[0], 0u);
  EXPECT_EQ(corner[size_t(kFade)], kBackground);
  EXPECT_EQ(corner.back(), 0u);
  ExpectTakenDown();
}

TEST_F(TitleMenus, StartAsksAboutThePrologueOnlyOnceTheGameIsCleared) {
  const struct {
    bool cleared;
    int answerX;  // "はい", "いいえ", or no box expected (0)
    bool skip;
  } cases[] = {{false, 0, false}, {true, 336, true}, {true, 448, false}};
  for (const auto& c : cases) {
    frames_.Reset();
    game_.pageRead.Clear();
    if (c.cleared) game_.pageRead.SetGameCleared();
    // Starts as the opposite of the expected value, so the test fails if the title leaves the flag
    // alone. That includes the uncleared game, where it must become false without a question.
    game_.prologueSkipRequested = !c.skip;
    bool asked = false;
    std::string question;
    frames_.onFrame = [&](int) {
      if (game_.shownScreen.kind == ModalScreenKind::YesNo) {
        asked = true;
        question = game_.shownScreen.text;
      }
    };
    Press(kFirstButtonFrame, kX, kStartY);
    // The box opened by the press after frame 17 is on screen in 18 and 19 and is answered after
    // 19. That makes 19 + 16 = 35 frames, against 17 + 16 = 33 when no box comes up.
    if (c.answerX) Press(kFirstButtonFrame + 2, c.answerX, 210);
    EXPECT_EQ(ShowTitle(game_), kTitleNewGame) << c.cleared;
    EXPECT_EQ(asked, c.answerX != 0) << c.cleared;
    if (c.answerX) {
      EXPECT_EQ(question, kPrologueSkipQuestion);
    }
    EXPECT_EQ(game_.prologueSkipRequested, c.skip) << c.answerX;
    EXPECT_EQ(frames_.count, kFirstButtonFrame + (c.answerX ? 2 : 0) + kFade) << c.answerX;
    ExpectTakenDown();
  }
}

TEST_F(TitleMenus, TheRightButtonAndClicksBesideTheButtonsDoNothing) {
  Press(kFirstButtonFrame, 400, 300, kInputRightClick);
  Press(kFirstButtonFrame + 1, 447, kStartY);  // left of the column
  Press(kFirstButtonFrame + 2, kX, 345);       // between manual and start
  Press(kFirstButtonFrame + 3, kX, kQuitY);
  EXPECT_EQ(ShowTitle(game_), kTitleQuit);
  // Had one of the first three presses been taken, the title would have ended or spent its frames
  // differently; only the fourth, after frame 20, starts the fade out.
  EXPECT_EQ(frames_.count, kFirstButtonFrame + 3 + kFade);
}

TEST_F(TitleMenus, TheButtonUnderThePointerShowsItsLitCell) {
  uint32_t over = 0, after = 0, other = 0;
  At(kFirstButtonFrame, [] {
    TestInput().pointerX = kX;
    TestInput().pointerY = kStartY;
  });
  // The pointer set after frame 17 lights the button in frame 18; moved away there, it leaves the
  // button normal in frame 19.
  At(kFirstButtonFrame + 1, [&] {
    over = Shown(kX, kStartY);
    other = Shown(kX, kLoadY);
    TestInput().pointerX = 100;
  });
  At(kFirstButtonFrame + 2, [&] { after = Shown(kX, kStartY); });
  Press(kFirstButtonFrame + 3, kX, kQuitY);
  ShowTitle(game_);
  EXPECT_EQ(over, kLit);
  EXPECT_EQ(other, kBackground);
  EXPECT_EQ(after, kBackground);
}

TEST_F(TitleMenus, TheManualAndTheMenusHideTheTitleButtonsAndGoBack) {
  const struct {
    int y;
    ModalScreenKind kind;
    int buttons;  // what the screen adds to the main screen
    bool rightClickCloses;
  } cases[] = {{kManualY, ModalScreenKind::Manual, 4, true},
               {kConfigY, ModalScreenKind::ConfigMenu, 4, true},
               {kConfigY, ModalScreenKind::ConfigMenu, 4, false},
               {kExtrasY, ModalScreenKind::ExtraMenu, 3, true},
               {kExtrasY, ModalScreenKind::ExtraMenu, 3, false}};
  for (const auto& c : cases) {
    // The frame numbers below are counted from the opening of the title, so the count must start
    // over for each case.
    frames_.Reset();
    ModalScreenKind inside = ModalScreenKind::None, back = ModalScreenKind::None;
    bool hidden = false, shownAgain = false;
    int added = 0;
    Press(kFirstButtonFrame, kX, c.y);
    At(kFirstButtonFrame + 1, [&] {
      inside = game_.shownScreen.kind;
      // The buttons are hidden, not removed, and the background stays: indexes 0 to 6 remain valid
      // while a menu is open.
      hidden = !Sprite(1)->IsShown() && !Sprite(6)->IsShown() && Sprite(0)->IsShown();
      // 7 is the title's own share, the background and six buttons; what is left belongs to the
      // opened screen.
      added = Children() - children_ - 7;
    });
    if (c.rightClickCloses)
      Press(kFirstButtonFrame + 1, 300, 100, kInputRightClick);
    else
      Press(kFirstButtonFrame + 1, kX, kBackY);
    // One frame after the closing press the title is whole again, with the menu's nodes gone and
    // not merely hidden.
    At(kFirstButtonFrame + 2, [&] {
      back = game_.shownScreen.kind;
      shownAgain = Sprite(1)->IsShown() && Sprite(6)->IsShown() && Children() == children_ + 7;
    });
    Press(kFirstButtonFrame + 3, kX, kQuitY);
    EXPECT_EQ(ShowTitle(game_), kTitleQuit);
    EXPECT_EQ(inside, c.kind) << c.y;
    EXPECT_TRUE(hidden) << c.y;
    EXPECT_EQ(added, c.buttons) << c.y;
    EXPECT_EQ(back, ModalScreenKind::Title) << c.y;
    EXPECT_TRUE(shownAgain) << c.y;
    EXPECT_EQ(frames_.count, kFirstButtonFrame + 3 + kFade) << c.y;
    ExpectTakenDown();
  }
}

TEST_F(TitleMenus, TheConfigurationItemsDrawTheirNormalCellAndKeepTheMenu) {
  uint32_t lit = 0, normal = 0;
  ModalScreenKind after = ModalScreenKind::None;
  Press(kFirstButtonFrame, kX, kConfigY);
  // Only y changes; x is still kX from the press that opened the menu.
  At(kFirstButtonFrame + 1, [] { TestInput().pointerY = kStartY; });  // over sound settings
  At(kFirstButtonFrame + 2, [&] { lit = Shown(kX, kStartY); });
  Press(kFirstButtonFrame + 2, kX, kStartY);
  At(kFirstButtonFrame + 3, [&] { normal = Shown(kX, kStartY); });
  At(kFirstButtonFrame + 4, [&] { after = game_.shownScreen.kind; });
  // Closes the menu only after its kind was sampled in the same frame, which shows that choosing
  // an item did not close it.
  Press(kFirstButtonFrame + 4, 0, 0, kInputRightClick);
  Press(kFirstButtonFrame + 5, kX, kQuitY);
  EXPECT_EQ(ShowTitle(game_), kTitleQuit);
  EXPECT_EQ(lit, kLit);
  EXPECT_EQ(normal, kBackground) << "the chosen item is drawn normal for a frame";
  EXPECT_EQ(after, ModalScreenKind::ConfigMenu);
}

TEST_F(TitleMenus, TheLoadButtonAndTheConfigurationItemsOpenTheirDialogs) {
  ScriptedDialogHost host;
  GameWindow::Get().Modal().SetDialogHost(&host);
  // One Escape for each of the four dialogs expected: a dialog would otherwise have no scripted
  // action to end it.
  for (int i = 0; i < 4; ++i) host.Queue({ScriptedDialogHost::Action{ScriptedDialogHost::kEscape}});
  // Load, cancelled: the title goes on. Then the three items of the configuration menu.
  Press(kFirstButtonFrame, kX, kLoadY);
  Press(kFirstButtonFrame + 1, kX, kConfigY);
  Press(kFirstButtonFrame + 2, kX, kManualY);
  // The items are pressed two frames apart, after frames 19, 21 and 23, since a chosen item is
  // first drawn normal for a frame.
  Press(kFirstButtonFrame + 4, kX, kStartY);
  Press(kFirstButtonFrame + 6, kX, kLoadY);
  Press(kFirstButtonFrame + 8, 0, 0, kInputRightClick);
  Press(kFirstButtonFrame + 9, kX, kQuitY);
  EXPECT_EQ(ShowTitle(game_), kTitleQuit);
  // The host is a local object, so it is detached before the first ASSERT, which could leave the
  // test early.
  GameWindow::Get().Modal().SetDialogHost(nullptr);
  ASSERT_EQ(host.Log().size(), 4u);
  const int ids[] = {110, 113, 115, 116};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(host.Log()[i].resourceId, ids[i]) << i;
    EXPECT_EQ(host.Log()[i].result, -1) << i;
  }
  EXPECT_EQ(frames_.count, kFirstButtonFrame + 9 + kFade);
}

TEST_F(TitleMenus, ARequestEndsTheTitleWithItsAnswer) {
  const struct {
    const char* where;
    int openY;  // a button opened first, 0 none
    int frame;
    ScriptRequest request;
    int32_t answer;
  } cases[] = {
      {"fade-in", 0, 5, ScriptRequest::LoadSlot, 7},
      {"title", 0, kFirstButtonFrame + 1, ScriptRequest::LoadSlot, 7},
      {"title", 0, kFirstButtonFrame + 1, ScriptRequest::BackToTitle, kTitleAgain},
      {"title", 0, kFirstButtonFrame + 1, ScriptRequest::StepBack, kTitleAgain},
      {"configuration", kConfigY, kFirstButtonFrame + 2, ScriptRequest::BackToTitle, kTitleAgain},
      {"configuration", kConfigY, kFirstButtonFrame + 2, ScriptRequest::LoadSlot, 7},
      {"extras", kExtrasY, kFirstButtonFrame + 2, ScriptRequest::BackToTitle, kTitleAgain},
      {"manual", kManualY, kFirstButtonFrame + 2, ScriptRequest::BackToTitle, kTitleAgain},
  };
  // With slot 5 requested, LoadSlot makes the title answer 7, whichever screen the request
  // interrupts.
  game_.requestedSlot = 5;
  for (const auto& c : cases) {
    frames_.Reset();
    if (c.openY) Press(kFirstButtonFrame, kX, c.openY);
    ThrowAt(c.frame, c.request);
    EXPECT_EQ(ShowTitle(game_), c.answer) << c.where;
    // The fade out has its full sixteen frames even when the fade in was cut short: a request in
    // frame 5 ends at 5 + 16 = 21.
    EXPECT_EQ(frames_.count, c.frame + kFade) << c.where << ": the title fades out";
    ExpectTakenDown();
  }
}

TEST_F(TitleMenus, OtherErrorsPassThroughAndTakeTheTitleDown) {
  Press(kFirstButtonFrame, kX, kConfigY);
  // Thrown while the configuration menu is open, so both the menu and the title beneath it have to
  // clean up.
  At(kFirstButtonFrame + 2, [] { ThrowException("main", 1, kQuitErrorType, "Quit"); });
  EXPECT_THROW(ShowTitle(game_), ExceptionHandle);
  ExpectTakenDown();

  // Without pictures the title fails while it is being built, and nothing half made may stay
  // behind.
  UsePictures({});
  EXPECT_THROW(ShowTitle(game_), ExceptionHandle) << "no title sheet";
  ExpectTakenDown();
}

}  // namespace
