#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/idle_pump.h"
#include "game/game_data.h"
#include "game/gui_script.h"
#include "game/story_state.h"
#include "scene/message_token.h"
#include "script/variables.h"
#include "story_fixture.h"

namespace {

// A game cleared before the player quit (F12 at the page after) stays cleared too.
TEST_F(StoryTest, APassThatReachesTheEndAnswers0AndREPRMarksTheGameCleared) {
  struct Case {
    const char* repr;
    bool quit;
    bool cleared;
  };
  // The quit last: it stays asked for in this application.
  for (Case c : {Case{"0", false, false}, Case{"3", false, true}, Case{"3", true, true}}) {
    app.game.pageRead.Clear();
    std::filesystem::remove("save00.dat");  // the pass before wrote its marks there
    UseScenario(std::string(".PST REPR = ") + c.repr + "\n　おしまい。\n" + (c.quit ? "\n　その先。\n" : ""));
    PassTheTitle();
    if (c.quit) script.Idle(20).KeyDown(0x58).NextPump().KeyUp(0x58);
    EXPECT_EQ(RunGame(app.game, "_start.txt", 0), 0);
    EXPECT_EQ(app.game.pageRead.IsGameCleared(), c.cleared) << c.repr;
    EXPECT_EQ(app.game.currentScript, nullptr);
    size_t used = 1;
    CheckCommandPool(&used, nullptr, nullptr, nullptr);
    EXPECT_EQ(used, 0u);
  }
}

TEST_F(StoryTest, ACompileErrorLeavesThePassWithTheScriptName) {
  UseScenario("　一行目。\n.XYZ\n");
  try {
    RunGame(app.game, "_start.txt", 0);
    FAIL() << "no error";
  } catch (const ExceptionHandle& e) {
    EXPECT_STREQ(e.source, "_start.txt") << e.message;
    EXPECT_EQ(e.type, 0) << e.message;
  }
  EXPECT_EQ(app.game.currentScript, nullptr);
}

// The pass hands the compiler the whole text as loaded: a header before it is skipped, NULs may
// pad its end, and a NUL with text after it is a compile error on its line.
TEST_F(StoryTest, ThePassCompilesTheWholeTextAsLoaded) {
  using namespace std::string_literals;
  const std::string kEnd = ".PST REPR = 3\n　おしまい。\n";
  struct Case {
    const char* what;
    std::string text;
    int errorLine;  // 0: the pass runs to the end and REPR marks the game cleared
  } cases[] = {
      {"plain", kEnd, 0},
      {"behind a header", std::string(128, '\0') + kEnd, 0},
      {"NULs padding the end", kEnd + std::string(1000, '\0'), 0},
      {"NULs in the middle", ".PST REPR = 0\n\n"s + std::string(1000, '\0') + kEnd, 3},
  };
  for (const Case& c : cases) {
    // Each pass as a first one: no cleared game whose title would ask about the prologue.
    std::filesystem::remove(dir.Path() / "save00.dat");
    app.game.pageRead.Clear();
    UseScenario(c.text);
    PassTheTitle();
    if (c.errorLine == 0) {
      EXPECT_EQ(RunGame(app.game, "_start.txt", 0), 0) << c.what;
      EXPECT_TRUE(app.game.pageRead.IsGameCleared()) << c.what;
      continue;
    }
    try {
      RunGame(app.game, "_start.txt", 0);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const ExceptionHandle& e) {
      EXPECT_EQ(e.line, c.errorLine) << c.what << ": " << e.message;
      EXPECT_STREQ(e.source, "_start.txt") << c.what;
    }
  }
}

TEST_F(StoryTest, MessagesExpandHeroNamesAndTakeTheAdjacentVoiceIntoTheBackLog) {
  SetHeroNames("山田", "太郎");
  StorySession session;
  GuiScript gui(app.game, session);
  gui.Compile(std::string("@V01\n　一。\n.PST A = 1\n"       // the voice before
                          "@00\n　二。\n@V02\n.PST A = 1\n"  // "00" before: none, and the one after is not looked at
                          "　三。\n@V03\n.PST A = 1\n"       // nothing before: the voice after
                          "　四。\n.PST A = 1\n"             // no voice around
                          "　#1と#2、#3。\n"),
              "_start.txt");
  EXPECT_EQ(gui.Run(-1), 0);
  struct Expected {
    const char* text;
    std::optional<std::string> voice;
  };
  const Expected expected[] = {{"　一。", "V01"},
                               {"　二。", std::nullopt},
                               {"　三。", "V03"},
                               {"　四。", std::nullopt},
                               {"　山田と太郎、#3。", std::nullopt}};
  const auto& backLog = session.backLog;
  ASSERT_EQ(backLog.size(), std::size(expected));
  for (size_t i = 0; i < backLog.size(); ++i) {
    EXPECT_EQ(backLog[i].text, expected[i].text) << i;
    EXPECT_EQ(backLog[i].voice, expected[i].voice) << i;
  }
  SetHeroNames("", "");
}

TEST_F(StoryTest, SceneFlagsAreKeptOnceUpperCased) {
  StorySession session;
  GuiScript gui(app.game, session);
  gui.Compile(".SFS abc\n.SFS ABC\n.SFS def\n", "_start.txt");
  EXPECT_EQ(gui.Run(-1), 0);
  EXPECT_EQ(session.sceneFlags, (std::vector<std::string>{"ABC", "DEF"}));
  EXPECT_EQ(session.IsSceneFlagSet("Def"), 1);
}

TEST_F(StoryTest, APageBreakAfterAPageWithoutMessageMarksCommitsAndMovesOn) {
  app.game.pageRead.Clear();
  StorySession session;
  GuiScript gui(app.game, session);
  gui.Compile(".PST A = 5\n\n.PST A = 6\n", "_start.txt");
  EXPECT_EQ(gui.Run(-1), 0);
  EXPECT_EQ(app.game.pageRead.IsRead(0), 1);
  EXPECT_EQ(gui.currentPage, 1);
  const VarEntry* committed = SavedVariables.Find(VAR_INTEGER, "A");
  ASSERT_NE(committed, nullptr);
  EXPECT_EQ(committed->value, 5);
}

TEST(PrologueSkipTest, ThePageBeforeTheLabelOrTheBeginning) {
  struct Case {
    const char* text;
    int32_t page;
  };
  const Case cases[] = {
      {"　一。\n\n.LAB PRSK\n　二。\n", 1},
      {"　一。\n\n　二。\n", -1},   // no label
      {".LAB PRSK\n　一。\n", -1},  // no page break in front of it
  };
  for (const Case& c : cases) {
    TextScript script;
    script.Compile(c.text, "_start.txt");
    EXPECT_EQ(PrologueSkipPage(script), c.page) << c.text;
  }
}

}  // namespace

namespace {

TEST_F(StoryTest, TheSpeedMenuItemsSetTheSpeeds) {
  struct Case {
    uint32_t item;
    int32_t* speed;
    int32_t value;
  };
  TextSpeeds& speeds = app.game.speeds;
  const Case cases[] = {{40017, &speeds.messageSpeed, 400}, {40020, &speeds.messageSpeed, 0},
                        {40018, &speeds.messageSpeed, 200}, {40021, &speeds.autoSpeed, 0},
                        {40022, &speeds.autoSpeed, 1000},   {40025, &speeds.autoSpeed, 1}};
  for (const Case& c : cases) {
    app.Window()->Messages().SendMessage(WM_COMMAND, c.item, 0);
    EXPECT_EQ(*c.speed, c.value) << c.item;
  }
}

}  // namespace

// A scenario loop without a wait runs no frame; the idle pump still answers the window, so the
// confirmed close box ends the pass, which then saves as it always does.
TEST_F(StoryTest, ALoopWithoutAWaitStillEndsWhenTheWindowIsClosed) {
  UseScenario("　始まり。\n\n.LAB SPIN\n.JMP SPIN\n");
  SetIdlePump(IdlePump);
  SetMessageBoxHook([](std::string_view, std::string_view, unsigned) { return int(IDYES); });
  // A click past the first page, then the close button while the loop runs.
  PassTheTitle().Idle(20).ClickAt(400, 300).Idle(20).Close();
  EXPECT_EQ(RunGame(app.game, "_start.txt", 0), 0);
  SetIdlePump(nullptr);
  EXPECT_EQ(app.frame.quitConfirmed, 1);
  EXPECT_TRUE(std::filesystem::exists("save00.dat"));
  EXPECT_TRUE(app.game.pageRead.IsRead(1));
}

// The title decides whether the pass runs: quit ends the game, a back-to-the-title request shows
// the title again; neither runs the scenario, and both write save00.dat.
TEST_F(StoryTest, ATitleThatLetsNoRunStartAnswersWithoutTheScenario) {
  UseScenario("　一ページ目。\n\n　二ページ目。\n");
  dir.Write("title/title.bmp", PlainBmp(800, 1176));
  // Quit, once the title answers its buttons.
  script.Idle(16).ClickAt(572, 564);
  EXPECT_EQ(RunGame(app.game, "_start.txt", 0), 0);
  EXPECT_TRUE(std::filesystem::exists("save00.dat"));
  EXPECT_FALSE(app.game.pageRead.IsRead(1));
  std::filesystem::remove("save00.dat");

  app.frame.menuRequest = MenuRequest::BackToTitle;
  EXPECT_EQ(RunGame(app.game, "_start.txt", 1), 1);
  EXPECT_TRUE(std::filesystem::exists("save00.dat"));
  EXPECT_FALSE(app.game.pageRead.IsRead(1));
  EXPECT_EQ(app.game.currentScript, nullptr);
}
