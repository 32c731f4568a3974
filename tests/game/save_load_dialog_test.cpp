/*
 * Tests the save and load dialog at two levels, with slots kept in memory in place of files. The
 * model tests call its methods directly and look at the returned row, which is empty while the
 * dialog has to stay open. The view tests run the dialog against a list of input steps, where
 * later steps check what earlier ones did. Rows count from 0 in the model and the dialog, while
 * slots count from 1, so row 4 is slot 5.
 */
#include "game/save_load_dialog.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "dialog_driver.h"

namespace {

// Slots in memory; the questions are answered from a list.
class FakeSlots : public SaveSlotAccess {
 public:
  std::optional<SaveSlotHead> Head(int n) override {
    auto it = slots.find(n);
    if (it == slots.end()) return std::nullopt;
    return it->second;
  }
  // Fills the picture with the slot's own number, so a preview tells which slot it came from.
  std::optional<std::vector<uint8_t>> Thumbnail(int n) override {
    if (!slots.count(n)) return std::nullopt;
    return std::vector<uint8_t>(kThumbnailPixelBytes, uint8_t(n));
  }
  // The number is noted before the failure check, so saved lists attempts and not successes.
  bool Save(int n, std::string_view comment) override {
    saved.push_back(n);
    if (failSaves) return false;
    slots[n] = SaveSlotHead{std::string(comment), LocalDateTime{2024, 5, 3, 7, 8, 9, 10, 0}};
    return true;
  }
  bool Delete(int n) override { return slots.erase(n) == 1; }
  // operator[] makes a missing slot, so a comment set on an empty one would show up as a used
  // slot.
  bool SetComment(int n, std::string_view comment) override {
    slots[n].comment = comment;
    return true;
  }
  // Notes each check, so a test can tell which slots the model asked about and how often.
  bool CanLoad(int n) override {
    loadChecked.push_back(n);
    return !unloadable.count(n);
  }
  // Takes the answers in order and says yes once they have run out. The caption is kept in front
  // of the question, with a colon between them.
  bool Ask(std::string_view question, std::string_view caption) override {
    asked.push_back(std::string(caption) + ":" + std::string(question));
    bool yes = answers.empty() || answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    return yes;
  }
  void Tell(std::string_view text) override { told.emplace_back(text); }

  std::map<int, SaveSlotHead> slots;
  std::vector<bool> answers;
  std::vector<std::string> asked, told;
  std::vector<int> saved;
  bool failSaves = false;
  std::set<int> unloadable;
  std::vector<int> loadChecked;
};

// The third of the date's values does not show in the slot's line: 2023, 12, 0, 31 reads
// 2023/12/31.
SaveSlotHead Head(std::string comment) { return {std::move(comment), LocalDateTime{2023, 12, 0, 31, 23, 59, 58, 0}}; }

TEST(SaveSlotLine, EmptyAndUsedSlotsAndTheMark) {
  // Row 0 is shown as 01, and the first column is kept for the mark.
  EXPECT_EQ(" 01 ----/--/-- --:--:-- --------------------", SaveSlotLine(0, false, std::nullopt));
  EXPECT_EQ(">99 ----/--/-- --:--:-- --------------------", SaveSlotLine(98, true, std::nullopt));
  EXPECT_EQ(" 05 2023/12/31 23:59:58 abc                            ", SaveSlotLine(4, false, Head("abc")));
  // A comment longer than its field (a file we did not write) is cut to 30 bytes, whole characters.
  std::string line = SaveSlotLine(4, false, Head(std::string(29, 'x') + "ああ"));
  // After 29 bytes one is left, too little for either of the two characters, so neither goes in
  // and a blank fills the place.
  EXPECT_EQ(" 05 2023/12/31 23:59:58 " + std::string(29, 'x') + "  ", line);
}

TEST(SaveLoadModel, OpensOnTheLastSlotSavedToWithItsCommentAndPreview) {
  FakeSlots slots;
  slots.slots[5] = Head("five");
  SaveLoadModel model(SaveLoadMode::Load, 4, slots);
  model.Open();
  ASSERT_EQ(99u, model.Lines().size());
  EXPECT_EQ('>', model.Lines()[4][0]);
  EXPECT_EQ(' ', model.Lines()[3][0]);
  EXPECT_EQ(4, model.Selection());
  EXPECT_EQ("five", model.comment);
  ASSERT_NE(nullptr, model.Preview());
  EXPECT_EQ(5, (*model.Preview())[0]);
  EXPECT_TRUE(model.OkEnabled() && model.RewriteEnabled() && model.DeleteEnabled());
  // Asking takes the request away, so the list is given the focus once and later clicks elsewhere
  // are not undone.
  EXPECT_TRUE(model.TakeListFocus());
  EXPECT_FALSE(model.TakeListFocus());
  // No slot saved yet: nothing is selected.
  SaveLoadModel fresh(SaveLoadMode::Save, -1, slots);
  fresh.Open();
  EXPECT_EQ(-1, fresh.Selection());
  EXPECT_EQ(std::nullopt, fresh.Ok(false));
}

TEST(SaveLoadModel, AnEmptySlotCannotBeLoadedByOkOrDoubleClick) {
  FakeSlots slots;
  slots.slots[2] = Head("two");
  SaveLoadModel model(SaveLoadMode::Load, 0, slots);
  model.Open();
  EXPECT_FALSE(model.OkEnabled() || model.RewriteEnabled() || model.DeleteEnabled());
  EXPECT_EQ("", model.comment);
  EXPECT_EQ(nullptr, model.Preview());
  EXPECT_EQ(std::nullopt, model.Ok(false));
  EXPECT_EQ(std::nullopt, model.DoubleClick(0));
  // A double click works on the row it names and needs no Select first. value_or(-1) turns an
  // empty answer into a number that is no row, so the check fails without throwing.
  EXPECT_EQ(1, model.DoubleClick(1).value_or(-1));
  model.Select(1);
  EXPECT_EQ(1, model.Ok(false).value_or(-1));
}

// The slot is checked before the dialog answers: one that cannot be loaded keeps the dialog (and the
// game behind it) for another slot or Cancel.
TEST(SaveLoadModel, ASlotThatCannotBeLoadedKeepsTheDialog) {
  FakeSlots slots;
  slots.slots[2] = Head("damaged");
  slots.slots[3] = Head("good");
  slots.unloadable = {2};
  SaveLoadModel model(SaveLoadMode::Load, 1, slots);
  model.Open();
  // OK is enabled for a used slot even if it is damaged; whether it loads is checked only when it
  // is chosen.
  EXPECT_TRUE(model.OkEnabled());
  EXPECT_EQ(std::nullopt, model.Ok(false));
  EXPECT_EQ(std::nullopt, model.DoubleClick(1));
  EXPECT_EQ(1, model.Selection());
  EXPECT_EQ(2, model.DoubleClick(2).value_or(-1));
  // Two tries on slot 2 and one on slot 3: opening checks nothing, and a refused slot is checked
  // again on the next try.
  EXPECT_EQ((std::vector<int>{2, 2, 3}), slots.loadChecked);
}

TEST(SaveLoadModel, OkWithTheCommentFocusedRewritesTheCommentInstead) {
  FakeSlots slots;
  slots.slots[3] = Head("old");
  SaveLoadModel model(SaveLoadMode::Load, 2, slots);
  model.Open();
  // Uses up the focus request made by Open, so the one seen at the end comes from the rewrite.
  model.TakeListFocus();
  model.comment = "new";
  // The argument says that the comment has the focus. OK then stores the comment and gives no row,
  // so the dialog stays open.
  EXPECT_EQ(std::nullopt, model.Ok(true));
  EXPECT_EQ("new", slots.slots[3].comment);
  EXPECT_NE(std::string::npos, model.Lines()[2].find("new"));
  EXPECT_EQ(2, model.Selection());
  EXPECT_TRUE(model.TakeListFocus());
}

TEST(SaveLoadModel, SavingOverASlotAsksFirst) {
  FakeSlots slots;
  slots.slots[5] = Head("old");
  SaveLoadModel model(SaveLoadMode::Save, 4, slots);
  model.Open();
  EXPECT_FALSE(model.RewriteShown());
  model.comment = "mine";
  // One no is listed; after it the list is empty, so the second try gets a yes.
  slots.answers = {false};
  EXPECT_EQ(std::nullopt, model.Ok(false));
  ASSERT_EQ(1u, slots.asked.size());
  EXPECT_EQ(std::string("上書き:5番のデータに上書きしてもよろしいですか？"), slots.asked[0]);
  EXPECT_TRUE(slots.saved.empty());
  EXPECT_EQ(4, model.Ok(false).value_or(-1));
  EXPECT_EQ("mine", slots.slots[5].comment);
  // An empty slot is written without a question; a double click saves nothing.
  model.Select(6);
  EXPECT_EQ(std::nullopt, model.DoubleClick(6));
  EXPECT_EQ(6, model.Ok(false).value_or(-1));
  // Both questions were about slot 5; the save to the empty slot 7 added none.
  EXPECT_EQ(2u, slots.asked.size());
  EXPECT_EQ((std::vector<int>{5, 7}), slots.saved);
}

TEST(SaveLoadModel, AFailedSaveIsToldAndTheDialogStays) {
  FakeSlots slots;
  slots.failSaves = true;
  SaveLoadModel model(SaveLoadMode::Save, 0, slots);
  model.Open();
  // The slot is empty, so no question comes first; the save fails and there is no row to answer
  // with.
  EXPECT_EQ(std::nullopt, model.Ok(false));
  ASSERT_EQ(1u, slots.told.size());
  EXPECT_EQ(std::string("セーブできませんでした。"), slots.told[0]);
}

TEST(SaveLoadModel, DeleteAsksThenEmptiesTheSlotAndTheSelection) {
  FakeSlots slots;
  slots.slots[3] = Head("three");
  SaveLoadModel model(SaveLoadMode::Load, 2, slots);
  model.Open();
  // The first Delete is refused and leaves the slot as it was; the second empties it.
  slots.answers = {false, true};
  model.Delete();
  EXPECT_EQ(1u, slots.slots.count(3));
  model.Delete();
  EXPECT_EQ(std::string("削除:3番のデータを削除してもよろしいですか？"), slots.asked[1]);
  EXPECT_EQ(0u, slots.slots.count(3));
  EXPECT_EQ(-1, model.Selection());
  EXPECT_EQ('>', model.Lines()[2][0]);  // the mark stays on the slot last saved to
  EXPECT_NE(std::string::npos, model.Lines()[2].find("----"));
  model.Delete();  // nothing selected: no question
  EXPECT_EQ(2u, slots.asked.size());
}

class SaveLoadView : public DialogWindowTest {};

TEST_F(SaveLoadView, SaveIntoAClickedSlotWithATypedComment) {
  FakeSlots slots;
  SaveLoadModel model(SaveLoadMode::Save, -1, slots);
  SaveLoadDialog dialog(model);
  // The steps are set before the dialog runs. A step sends its input, and the effect is looked at
  // in a later step or after the dialog has ended.
  steps = {
      [&](InputScript& s) {
        EXPECT_FALSE(Drawn(kSaveLoadRewrite));  // removed in save mode
        Click(s, kSaveLoadList, 2);
      },
      [&](InputScript& s) { Click(s, kSaveLoadComment); },
      [&](InputScript& s) { s.Type(u8"はじめて"); },
      [&](InputScript& s) { Click(s, 1); },
  };
  // The dialog answers with row 2, while the save goes to slot 3.
  EXPECT_EQ(2, window.Modal().RunDialog(dialog));
  EXPECT_EQ((std::vector<int>{3}), slots.saved);
  EXPECT_EQ(std::string("はじめて"), slots.slots[3].comment);
}

TEST_F(SaveLoadView, EnterInTheCommentRewritesAndADoubleClickLoads) {
  FakeSlots slots;
  slots.slots[1] = Head("one");
  slots.slots[4] = Head("four");
  SaveLoadModel model(SaveLoadMode::Load, 0, slots);
  SaveLoadDialog dialog(model);
  steps = {
      [&](InputScript& s) {
        Click(s, kSaveLoadComment);
        // Moves the caret behind the text, so that the typed mark is added at its end.
        Key(s, kEnd);
        s.Type("!");
      },
      [&](InputScript& s) { Key(s, kEnter); },
      [&](InputScript& s) {
        EXPECT_FALSE(dialog.Ended());
        EXPECT_EQ("one!", slots.slots[1].comment);
        Click(s, kSaveLoadList, 2);  // empty: OK greyed
      },
      [&](InputScript& s) {
        // Both buttons are greyed for an empty slot, so neither click may end the dialog or ask a
        // question.
        Click(s, 1);
        Click(s, kSaveLoadDelete);
      },
      [&](InputScript& s) {
        EXPECT_FALSE(dialog.Ended());
        EXPECT_TRUE(slots.asked.empty());
        DoubleClick(s, kSaveLoadList, 3);
      },
  };
  // The double click on row 3 loads slot 4 and ends the dialog with its row.
  EXPECT_EQ(3, window.Modal().RunDialog(dialog));
  // The checks inside the steps count only if all of the steps have run.
  EXPECT_EQ(steps.size(), next);
}

TEST_F(SaveLoadView, TheDeleteButtonAsksAndEmptiesTheSlot) {
  FakeSlots slots;
  slots.slots[1] = Head("one");
  SaveLoadModel model(SaveLoadMode::Load, 0, slots);
  SaveLoadDialog dialog(model);
  steps = {
      [&](InputScript& s) { Click(s, kSaveLoadDelete); },
      [&](InputScript& s) { Key(s, kEscape); },
  };
  // No answers are listed, so the question gets a yes. Escape then ends the dialog with -1, which
  // is no row.
  EXPECT_EQ(-1, window.Modal().RunDialog(dialog));
  EXPECT_EQ(1u, slots.asked.size());
  EXPECT_EQ(0u, slots.slots.count(1));
}

}  // namespace
