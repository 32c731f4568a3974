/*
 * Checks the debug window and its small prompt dialogs at three depths: the opening texts made
 * from plain screen state, the window's model with recorded prompts, and the dialogs themselves,
 * run by a scripted host or in the real game window. The model works on its name, value and label
 * fields, reports through DebugPrompts and hands a jump over in a DebugJump, so results are read
 * from there. Variables live in the global LiveVariables map, which the tests that fill it clear
 * before and after.
 */
#include "game/debug_dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dialog_driver.h"
#include "game/game_data.h"
#include "game/gui_script.h"
#include "script/script_command.h"
#include "script/text_script.h"
#include "script/variables.h"

namespace {

ScreenStateBlock Block(uint8_t kind, const char* name) {
  ScreenStateBlock b;
  b.kind = kind;
  std::strncpy(b.name, name, sizeof b.name - 1);
  return b;
}

// Tell and Ask store caption:text, and Ask answers with whatever yes holds. Titles pile up in
// lists, but listLines keeps just the lines of the latest list.
struct Recorded : DebugPrompts {
  void Tell(std::string_view text, std::string_view caption) override {
    told.push_back(std::string(caption) + ":" + std::string(text));
  }
  bool Ask(std::string_view text, std::string_view caption) override {
    asked.push_back(std::string(caption) + ":" + std::string(text));
    return yes;
  }
  void ShowList(std::string_view title, const std::vector<std::string>& lines) override {
    lists.push_back(std::string(title));
    listLines = lines;
  }
  bool yes = true;
  std::vector<std::string> told, asked, lists, listLines;
};

TEST(DebugWindowTexts, EachBlockKindOpensWithItsText) {
  struct Case {
    uint8_t background;
    const char* character;
    const char* shown;  // .GRP
  };
  const Case cases[] = {
      {0, "-----", "Black"},   {1, "-----", "White"}, {2, "-----", "B011000"},
      {3, "A000101", "-----"}, {9, "-----", "-----"},  // a kind no command writes
  };
  for (const Case& c : cases) {
    ScreenState state{};
    // Kinds 0, 1 and 9 get a name too, which must not show: the kind alone decides between Black,
    // White, the name and dashes.
    state[kStateBackground] = Block(c.background, c.background == 3 ? "A000101" : "B011000");
    DebugWindowTexts t = DebugOpeningTexts(state, nullptr);
    EXPECT_EQ(c.character, t.character) << int(c.background);
    EXPECT_EQ(c.shown, t.background) << int(c.background);
  }

  ScreenState state{};
  // All four blocks carry names, yet these kinds keep them hidden. For an effect even kind 1 shows
  // dashes; kind 2 brings up the name with (Loop). The line is dashes because the command is null.
  state[kStateSecondCharacter] = Block(0, "C000101");
  state[kStateMusic] = Block(0, "BGM01");
  state[kStateEffect1] = Block(1, "SE_BELL");
  state[kStateEffect2] = Block(0, "SE_WAVE");
  DebugWindowTexts off = DebugOpeningTexts(state, nullptr);
  EXPECT_EQ((std::vector<std::string>{"-----", "-----", "-----", "-----", "-----"}),
            (std::vector<std::string>{off.line, off.secondCharacter, off.music, off.effect1, off.effect2}));
  state[kStateSecondCharacter].kind = 1;
  state[kStateMusic].kind = 1;
  state[kStateEffect1].kind = 2;
  state[kStateEffect2].kind = 2;
  DebugWindowTexts on = DebugOpeningTexts(state, nullptr);
  EXPECT_EQ((std::vector<std::string>{"C000101", "BGM01", "SE_BELL (Loop)", "SE_WAVE (Loop)"}),
            (std::vector<std::string>{on.secondCharacter, on.music, on.effect1, on.effect2}));
}

TEST(DebugWindowTexts, TheLineIsTheOneBeforeTheCommandsLine) {
  ScriptCommand command;
  command.line = 12;
  EXPECT_EQ("11", DebugOpeningTexts(ScreenState{}, &command).line);
}

class DebugWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    LiveVariables.Clear();
    script.Compile(
        "　一\n"
        "\n"
        ".LAB GOOD\n"
        "　二\n"
        ".LAB NOBREAK\n"
        "　三\n",
        "test.txt");
    LiveVariables.Clear();
  }
  void TearDown() override { LiveVariables.Clear(); }

  TextScript script;
  ScreenState state{};
  std::vector<std::string> flags{"SCENE1", "SCENE2"};
  DebugJump jump;
  Recorded prompts;
  // Members are built in the order declared, so model comes last: it is constructed from the
  // objects above it and writes to jump and prompts, which the tests then read.
  DebugWindowModel model{script, state, flags, LiveVariables, jump, prompts};
};

// The name is checked before the value, so the first two calls both complain of the empty name.
// With SCORE typed, Show finds no such variable and Change stops at the empty value. The last part
// stores score and finds it as SCORE: the lookup ignores case.
TEST_F(DebugWindow, ShowAndChangeTellWhatIsMissing) {
  model.Show();
  model.Change();
  model.name = "SCORE";
  model.Show();
  model.Change();
  EXPECT_EQ((std::vector<std::string>{"エラー:変数名を入力してください", "エラー:変数名を入力してください",
                                      "エラー:変数がありません", "エラー:数値を入力してください"}),
            prompts.told);
  LiveVariables.SetInt("score", -5);
  model.Show();
  EXPECT_EQ("-5", model.value);
}

TEST_F(DebugWindow, ChangingAnUnknownVariableCreatesItOnYesOnly) {
  model.name = "NEWVAR";
  model.value = "42";
  prompts.yes = false;
  model.Change();
  EXPECT_EQ(nullptr, LiveVariables.Find(VAR_INTEGER, "NEWVAR"));
  EXPECT_EQ(1u, prompts.asked.size());
  EXPECT_TRUE(prompts.told.empty());
  prompts.yes = true;
  model.Change();
  ASSERT_NE(nullptr, LiveVariables.Find(VAR_INTEGER, "NEWVAR"));
  EXPECT_EQ(42, LiveVariables.Find(VAR_INTEGER, "NEWVAR")->value);
  EXPECT_EQ((std::vector<std::string>{"変数:変更しました"}), prompts.told);
  // A known one changes without the question.
  model.value = "7";
  model.Change();
  EXPECT_EQ(7, LiveVariables.Find(VAR_INTEGER, "newvar")->value);
  // Still the two questions put while NEWVAR was unknown; the third Change added none.
  EXPECT_EQ(2u, prompts.asked.size());
}

TEST_F(DebugWindow, ListsShowTheVariablesInTheMapsOrderAndTheSceneFlags) {
  LiveVariables.SetInt("A", 1);
  LiveVariables.SetInt("LONGNAME12", -3);
  std::vector<std::string> expected;
  // Walking the same map gives the expected order without the test having to know it. Names are
  // right-aligned to eight characters: A gets seven spaces, while the ten of LONGNAME12 are kept
  // uncut.
  for (const auto& [hash, entry] : LiveVariables)
    expected.push_back(entry->name == "A" ? "       A : 1" : "LONGNAME12 : -3");
  EXPECT_EQ(expected, VariableListLines(LiveVariables));
  model.ListVariables();
  model.ListSceneFlags();
  EXPECT_EQ((std::vector<std::string>{"変数一覧", "シーン再生フラグ一覧"}), prompts.lists);
  EXPECT_EQ(flags, prompts.listLines);
}

TEST_F(DebugWindow, JumpSetsTheLabelOnlyForALabelItCanReach) {
  struct Case {
    const char* label;
    const char* told;  // empty: the jump is set
  };
  // The good label stands last because the loop never resets jump.pending: a refused label after
  // it would find the flag already set.
  const Case cases[] = {
      {"", "エラー:ラベル名を入力してください"},
      {"NOWHERE", "エラー:指定したラベルがありません"},
      {"NOBREAK", "エラー:指定したラベルがありません"},  // no page break before it
      {"good", ""},
  };
  for (const Case& c : cases) {
    prompts.told.clear();
    model.label = c.label;
    const bool set = model.Jump();
    EXPECT_EQ(*c.told == 0, set) << c.label;
    EXPECT_EQ(*c.told == 0, jump.pending) << c.label;
    if (*c.told) {
      EXPECT_EQ((std::vector<std::string>{c.told}), prompts.told);
    }
  }
  EXPECT_STREQ("good", jump.label);
}

TEST_F(DebugWindow, TheViewClosesWithZeroAfterAJumpAndMinusOneWhenClosed) {
  ScriptedDialogHost host;
  DebugWindowDialog dialog(model);
  // Neither refused jump closes the window; the run gives -1 once the queue is used up. Of the 40
  // letters typed, 31 are kept.
  host.Queue({{kDebugLabel, 0, "NOWHERE"}, {kDebugJump}, {kDebugLabel, 0, std::string(40, 'G')}, {kDebugJump}});
  EXPECT_EQ(-1, host.Run(dialog));
  // The label edit keeps what fits the jump's field.
  EXPECT_EQ(31u, model.label.size());
  EXPECT_FALSE(jump.pending);
  host.Queue({{kDebugLabel, 0, "GOOD"}, {kDebugJump}});
  EXPECT_EQ(0, host.Run(dialog));
  EXPECT_TRUE(jump.pending);
  host.QueuePress(2);
  EXPECT_EQ(-1, host.Run(dialog));
  const auto& texts = host.Log()[0].texts;
  for (const char* shown : {"Black", "-----", "行番号"})
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), std::string(shown))) << shown;
}

TEST(PromptDialog, AnswersMapOkCancelAndNoDialog) {
  EXPECT_EQ(0, PromptAnswer(1));  // OK
  EXPECT_EQ(1, PromptAnswer(2));  // Cancel
  EXPECT_EQ(2, PromptAnswer(0));  // the dialog could not run
  EXPECT_EQ(2, PromptAnswer(-1));
  // No dialog host: the default comes back.
  int32_t number = 0;
  // The answer is 2, as for a dialog that could not run, yet the default is written over the 0 in
  // number. The output alone does not tell whether something was entered.
  EXPECT_EQ(2, InputNumber("n", 17, &number));
  EXPECT_EQ(17, number);
  std::string text;
  EXPECT_EQ(2, InputText("t", "abc", &text));
  EXPECT_EQ("abc", text);
}

TEST(FlagDialog, KeepsTheNumberInRangeAndEnterInTheEditMovesOn) {
  ScriptedDialogHost host;
  FlagDialog dialog(3000);
  EXPECT_EQ("2047", dialog.text);
  // Command 1 coming from the edit is Enter and does not close the dialog, so the run ends with -1
  // when the queue is empty. Coming from button 1 itself, as in the second queue, it closes with
  // 1.
  host.Queue({{kFlagEdit, 0, "12"}, {1, 0, {}, kFlagEdit}, {kFlagOn}});
  EXPECT_EQ(-1, host.Run(dialog));  // Enter in the edit did not close it
  EXPECT_EQ(12, dialog.Number());
  host.Queue({{kFlagUpDown, 13}, {1, 0, {}, 1}});
  EXPECT_EQ(1, host.Run(dialog));
  EXPECT_EQ(13, dialog.Number());
}

class DebugWindowView : public DialogWindowTest {};

TEST_F(DebugWindowView, TypedNameShowsItsValueAndTheListOpensOverTheWindow) {
  LiveVariables.Clear();
  LiveVariables.SetInt("FLAGX", 5);
  TextScript script;
  script.Compile("\n.LAB GOOD\n", "test.txt");
  ScreenState state{};
  std::vector<std::string> flags{"SCENE1"};
  DebugJump jump;
  struct Nested : Recorded {
    void ShowList(std::string_view title, const std::vector<std::string>& lines) override {
      Recorded::ShowList(title, lines);
      // This runs while the outer dialog is still handling its list button, so one RunDialog is
      // nested in the other. The steps carry on meanwhile: the one that clicks 1 closes this
      // dialog and lets the outer one continue.
      DebugListDialog list{std::string(title), lines};
      result = GameWindow::Get().Modal().RunDialog(list);
    }
    int result = 0;
  } prompts;
  DebugWindowModel model(script, state, flags, LiveVariables, jump, prompts);
  DebugWindowDialog dialog(model);
  steps = {
      [&](InputScript& s) { Click(s, kDebugVariableName); },
      [&](InputScript& s) { s.Type("FLAGX"); },
      [&](InputScript& s) { Click(s, kDebugShow); },
      [&](InputScript& s) {
        // A click takes effect only when its events are pumped, so its result is checked at the
        // start of the next step.
        EXPECT_EQ("5", model.value);
        Click(s, kDebugVariableList);
      },
      [&](InputScript& s) {
        EXPECT_TRUE(Drawn(kDebugListBox, 0));
        Click(s, 1);
      },
      [&](InputScript& s) { Click(s, kDebugLabel); },
      [&](InputScript& s) { s.Type("GOOD"); },
      [&](InputScript& s) { Click(s, kDebugJump); },
  };
  EXPECT_EQ(0, window.Modal().RunDialog(dialog));
  EXPECT_EQ(1, prompts.result);
  EXPECT_EQ((std::vector<std::string>{"   FLAGX : 5"}), prompts.listLines);
  EXPECT_STREQ("GOOD", jump.label);
  LiveVariables.Clear();
}

}  // namespace
