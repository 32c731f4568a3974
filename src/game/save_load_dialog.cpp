/*
 * Lets the player pick, comment, delete, save or load a slot. SaveLoadModel holds the list, the
 * selection and the rules, and reaches the slots only through SaveSlotAccess, which GameSaveSlots
 * implements on the real files and message boxes. SaveLoadDialog draws the model and merely notes
 * which button was pressed; AfterPass then carries it out and closes the dialog once the model
 * returns a slot. The model and the dialog's result count slots from 0, the slot functions from 1.
 */
#include "game/save_load_dialog.h"

#include <array>
#include <cstdio>

#include "game/game_data.h"
#include "game/gui_script.h"
#include "game/save_slot.h"
#include "platform/game_window.h"
#include "platform/message_box.h"
#include "platform/sjis.h"

namespace {
constexpr int kListRows = 12;
}  // namespace

// The columns before the comment are equally wide in both forms, so empty and used slots line up.
// Index 4, preselected and empty, starts with ">05 ----/--/--".
std::string SaveSlotLine(int index, bool preselected, const std::optional<SaveSlotHead>& head) {
  const char mark = preselected ? '>' : ' ';
  char line[128];
  if (!head) {
    std::snprintf(line, sizeof line, "%c%02d ----/--/-- --:--:-- --------------------", mark, index + 1);
    return line;
  }
  // A comment longer than its field in a file we did not write is cut to the field.
  const std::string comment(SjisTruncate(head->comment, kSaveCommentLimit));
  const LocalDateTime& t = head->time;
  std::snprintf(line, sizeof line, "%c%02d %04d/%02d/%02d %02d:%02d:%02d %-30s ", mark, index + 1, t.year, t.month,
                t.day, t.hour, t.minute, t.second, comment.c_str());
  return line;
}

SaveLoadModel::SaveLoadModel(SaveLoadMode mode, int preselected, SaveSlotAccess& slots)
    : mode_(mode), preselected_(preselected), slots_(slots) {}

// Rereads the head of every slot. lines_ and exists_ grow together, so one index serves both, and
// a slot whose head can't be read counts as empty.
void SaveLoadModel::Fill() {
  lines_.clear();
  exists_.clear();
  for (int i = 0; i < kSaveLoadSlots; ++i) {
    std::optional<SaveSlotHead> head = slots_.Head(i + 1);
    exists_.push_back(head.has_value());
    lines_.push_back(SaveSlotLine(i, i == preselected_, head));
  }
}

// False for -1 and for any index before the first Fill, so callers may pass the selection
// unchecked.
bool SaveLoadModel::Exists(int index) const {
  return index >= 0 && size_t(index) < exists_.size() && exists_[size_t(index)];
}

// Fill has to come first: Select looks up in exists_ whether the slot is used.
void SaveLoadModel::Open() {
  Fill();
  Select(preselected_ >= 0 && preselected_ < kSaveLoadSlots ? preselected_ : -1);
  listFocus_ = true;
}

// An index out of range becomes -1, no selection. The comment is replaced by the stored one, or
// emptied for an unused slot, so text typed but not saved is lost.
void SaveLoadModel::Select(int index) {
  selection_ = index >= 0 && index < kSaveLoadSlots ? index : -1;
  const bool exists = Exists(selection_);
  std::optional<SaveSlotHead> head = exists ? slots_.Head(selection_ + 1) : std::nullopt;
  comment = head ? std::string(SjisTruncate(head->comment, kSaveCommentLimit)) : std::string();
  // Only loading ties the buttons to a used slot; when saving, an empty slot is a valid target and
  // the flags stay as they are.
  if (mode_ == SaveLoadMode::Load) okEnabled_ = rewriteEnabled_ = deleteEnabled_ = exists;
  preview_.reset();
  if (exists) preview_ = slots_.Thumbnail(selection_ + 1);
}

// Returns the slot index when the dialog may close, nullopt when it stays open.
std::optional<int> SaveLoadModel::Ok(bool commentFocused) {
  if (mode_ == SaveLoadMode::Load) {
    // When loading, OK pressed from the comment box stores the comment instead of loading, and the
    // focus then goes back to the list.
    if (commentFocused) {
      Rewrite();
      listFocus_ = true;
      return std::nullopt;
    }
    if (!Exists(selection_)) return std::nullopt;
    // The dialog stays, and the game in progress with it, for another slot or Cancel.
    if (!slots_.CanLoad(selection_ + 1)) return std::nullopt;
    return selection_;
  }
  if (selection_ < 0) return std::nullopt;
  const int number = selection_ + 1;
  // Only a used slot needs the question; an empty one is written straight away.
  if (Exists(selection_)) {
    char question[96];
    std::snprintf(question, sizeof question, "%d番のデータに上書きしてもよろしいですか？", number);
    if (!slots_.Ask(question, "上書き")) return std::nullopt;
  }
  if (!slots_.Save(number, SjisTruncate(comment, kSaveCommentLimit))) {
    // The player must not believe the game is kept: the dialog stays for another slot or Cancel.
    slots_.Tell("セーブできませんでした。");
    Fill();
    Select(selection_);
    return std::nullopt;
  }
  return selection_;
}

// Does nothing more when saving, so a double click can't overwrite a slot. Passing false makes Ok
// load, wherever the focus is.
std::optional<int> SaveLoadModel::DoubleClick(int index) {
  if (mode_ != SaveLoadMode::Load) return std::nullopt;
  if (index != selection_) Select(index);
  return Ok(false);
}

void SaveLoadModel::Rewrite() {
  if (mode_ != SaveLoadMode::Load || !Exists(selection_)) return;
  slots_.SetComment(selection_ + 1, SjisTruncate(comment, kSaveCommentLimit));
  const int line = selection_;
  // Read again from the files, so the list and the comment box show what is really stored.
  Fill();
  Select(line);
}

void SaveLoadModel::Delete() {
  if (!Exists(selection_)) return;
  const int number = selection_ + 1;
  char question[96];
  std::snprintf(question, sizeof question, "%d番のデータを削除してもよろしいですか？", number);
  if (!slots_.Ask(question, "削除")) return;
  slots_.Delete(number);
  Fill();
  // Nothing stays selected, which also clears the comment and the preview and, when loading,
  // disables the buttons.
  Select(-1);
}

// Answers true once per request: reading it clears it, so the list does not pull the focus back on
// every pass.
bool SaveLoadModel::TakeListFocus() {
  const bool asked = listFocus_;
  listFocus_ = false;
  return asked;
}

std::string SaveLoadDialog::Title() const { return model_.Mode() == SaveLoadMode::Save ? "セーブ" : "ロード"; }

void SaveLoadDialog::Init() {
  model_.Open();
  // Drops an action left from an earlier opening.
  pending_ = Pending::None;
}

void SaveLoadDialog::Draw(DialogControls& ui) {
  if (model_.TakeListFocus()) ui.SetFocus(kSaveLoadList);
  ui.Text("スロット 更新日時            コメント");
  // A copy for the list box to change; the model learns of it only through Select, which brings
  // comment, preview and buttons along.
  int selection = model_.Selection();
  // A reference into the model. Actions that refill the list wait for AfterPass, so it stays valid
  // while the controls are drawn.
  const std::vector<std::string>& lines = model_.Lines();
  switch (ui.ListBox(kSaveLoadList, lines, &selection, kListRows)) {
    case ListEvent::Selected: model_.Select(selection); break;
    case ListEvent::DoubleClicked:
      model_.Select(selection);
      pending_ = Pending::DoubleClick;
      break;
    case ListEvent::None: break;
  }
  const std::vector<uint8_t>* preview = model_.Preview();
  ui.Picture(kSaveLoadPreview, preview ? preview->data() : nullptr, kThumbnailWidth, kThumbnailHeight, true,
             kThumbnailWidth, kThumbnailHeight);
  ui.SameLine();
  ui.BeginGroup("コメント入力");
  ui.EditText(kSaveLoadComment, &model_.comment, kSaveCommentLimit);
  if (model_.RewriteShown()) {
    if (!model_.RewriteEnabled()) ui.DisableNext();
    if (ui.Button(kSaveLoadRewrite, "修正")) pending_ = Pending::Rewrite;
    ui.SameLine();
  }
  if (!model_.DeleteEnabled()) ui.DisableNext();
  if (ui.Button(kSaveLoadDelete, "削除(&D)")) pending_ = Pending::Delete;
  ui.EndGroup();
  if (!model_.OkEnabled()) ui.DisableNext();
  if (ui.Button(1, model_.Mode() == SaveLoadMode::Save ? "セーブ" : "&OK")) {
    pending_ = Pending::Ok;
    // Noted now, because AfterPass has no access to the controls.
    commentFocused_ = ui.HasFocus(kSaveLoadComment);
  }
  ui.SameLine();
  // -1 can't be a slot index, so the caller can tell a cancel from a choice.
  if (ui.Button(2, "ｷｬﾝｾﾙ")) End(-1);
}

// Runs at most one action per pass; the later control wins if two were noted. It is cleared first
// so that it runs only once.
void SaveLoadDialog::AfterPass() {
  const Pending pending = pending_;
  pending_ = Pending::None;
  std::optional<int> chosen;
  switch (pending) {
    case Pending::Ok: chosen = model_.Ok(commentFocused_); break;
    case Pending::DoubleClick: chosen = model_.DoubleClick(model_.Selection()); break;
    case Pending::Rewrite: model_.Rewrite(); break;
    case Pending::Delete: model_.Delete(); break;
    case Pending::None: break;
  }
  if (chosen) End(*chosen);
}

// Empty both when the header can't be read and when its bytes don't decode.
std::optional<SaveSlotHead> GameSaveSlots::Head(int slotNumber) {
  std::array<uint8_t, kSaveListHeadSize> head{};
  if (!ReadSaveSlotHeader(slotNumber, head)) return std::nullopt;
  return DecodeSaveSlotHead(head);
}

std::optional<std::vector<uint8_t>> GameSaveSlots::Thumbnail(int slotNumber) {
  std::vector<uint8_t> block(kSaveThumbnailBlockSize);
  // The fixed-size span needs exactly this many bytes, which is what the vector was created with.
  if (!ReadSaveSlotThumbnail(slotNumber, std::span<uint8_t, kSaveThumbnailBlockSize>(block.data(), block.size())))
    return std::nullopt;
  // The rows follow the 40-byte header.
  return std::vector<uint8_t>(block.begin() + 40, block.begin() + 40 + ptrdiff_t(kThumbnailPixelBytes));
}

bool GameSaveSlots::Save(int slotNumber, std::string_view comment) {
  // Without a running script there is nothing to save; the false makes the model tell the player.
  return game_.currentScript && SaveToSlot(*game_.currentScript, slotNumber, comment) == 1;
}

// Success is 0 here, but 1 for saving and for setting a comment.
bool GameSaveSlots::Delete(int slotNumber) { return DeleteSaveSlot(slotNumber) == 0; }

bool GameSaveSlots::SetComment(int slotNumber, std::string_view comment) {
  return SetSaveSlotComment(slotNumber, comment) == 1;
}

bool GameSaveSlots::CanLoad(int slotNumber) { return CheckSlotLoadable(game_, slotNumber); }

bool GameSaveSlots::Ask(std::string_view question, std::string_view caption) {
  // Any result other than Yes counts as a refusal.
  return ShowMessageBox(question, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void GameSaveSlots::Tell(std::string_view text) { ShowMessageBox(text, "セーブ", MB_OK | MB_ICONWARNING); }

// Returns the chosen slot index, or -1 after a cancel. The three objects refer to one another, so
// each is created after the one it uses.
int ShowSaveLoadDialog(GameData& game, SaveLoadMode mode) {
  GameSaveSlots slots(game);
  SaveLoadModel model(mode, game.lastSavedSlot, slots);
  SaveLoadDialog dialog(model);
  const int chosen = GameWindow::Get().Modal().RunDialog(dialog);
  // Only a completed save moves the slot marked next time; loading or cancelling leaves it.
  if (mode == SaveLoadMode::Save && chosen >= 0) game.lastSavedSlot = chosen;
  return chosen;
}
