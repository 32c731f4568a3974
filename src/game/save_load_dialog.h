// The save and load dialog (resource 110): the list of the 99 slots with their time and comment, the
// comment edit, the comment rewrite and delete buttons and the thumbnail preview. The model is a
// plain state machine over the slot files; the view draws it with the dialog controls.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/save_slot_format.h"
#include "platform/dialog_host.h"

struct GameData;

enum class SaveLoadMode { Save = 0, Load = 1 };

// What the dialog reaches of the slot files and of the player; slot numbers 1 to 99.
class SaveSlotAccess {
 public:
  virtual ~SaveSlotAccess() = default;
  virtual std::optional<SaveSlotHead> Head(int slotNumber) = 0;
  // The 140 x 105 pixels, bottom row first, when the slot holds a thumbnail.
  virtual std::optional<std::vector<uint8_t>> Thumbnail(int slotNumber) = 0;
  virtual bool Save(int slotNumber, std::string_view comment) = 0;
  virtual bool Delete(int slotNumber) = 0;
  virtual bool SetComment(int slotNumber, std::string_view comment) = 0;
  // Whether the game can be loaded from the slot; when not, the player has been told why.
  virtual bool CanLoad(int slotNumber) = 0;
  // A yes/no question; true for yes.
  virtual bool Ask(std::string_view question, std::string_view caption) = 0;
  virtual void Tell(std::string_view text) = 0;
};

// Control ids of the dialog.
enum SaveLoadControl : int {
  kSaveLoadList = 1021,
  kSaveLoadComment = 1023,
  kSaveLoadRewrite = 1024,
  kSaveLoadDelete = 1025,
  kSaveLoadPreview = 1058,
};
inline constexpr int kSaveLoadSlots = 99;

// One line of the list for slot index (0 to 98): '>' before the preselected slot, then the number,
// the time and the comment, or dashes for an empty slot.
std::string SaveSlotLine(int index, bool preselected, const std::optional<SaveSlotHead>& head);

class SaveLoadModel {
 public:
  SaveLoadModel(SaveLoadMode mode, int preselected, SaveSlotAccess& slots);

  // Fills the list and selects the preselected slot.
  void Open();
  // The selection changed to index (-1: none).
  void Select(int index);
  // The buttons and the double click; each answers the slot index when the dialog closes with it.
  std::optional<int> Ok(bool commentFocused);
  std::optional<int> DoubleClick(int index);
  void Rewrite();
  void Delete();

  SaveLoadMode Mode() const { return mode_; }
  const std::vector<std::string>& Lines() const { return lines_; }
  int Selection() const { return selection_; }
  bool OkEnabled() const { return okEnabled_; }
  bool RewriteShown() const { return mode_ == SaveLoadMode::Load; }
  bool RewriteEnabled() const { return rewriteEnabled_; }
  bool DeleteEnabled() const { return deleteEnabled_; }
  // The preview's pixels, or null for the grey empty preview.
  const std::vector<uint8_t>* Preview() const { return preview_ ? &*preview_ : nullptr; }
  // The focus goes back to the list (once asked, the request is taken).
  bool TakeListFocus();

  std::string comment;  // the edit's text, at most kSaveCommentLimit bytes

 private:
  bool Exists(int index) const;
  void Fill();

  SaveLoadMode mode_;
  int preselected_;
  SaveSlotAccess& slots_;
  std::vector<std::string> lines_;
  std::vector<bool> exists_;
  int selection_ = -1;
  bool okEnabled_ = true;
  bool rewriteEnabled_ = false;
  bool deleteEnabled_ = true;
  std::optional<std::vector<uint8_t>> preview_;
  bool listFocus_ = false;
};

// The view of the model.
class SaveLoadDialog : public Dialog {
 public:
  explicit SaveLoadDialog(SaveLoadModel& model) : model_(model) {}
  int ResourceId() const override { return 110; }
  std::string Title() const override;
  void Init() override;
  void Draw(DialogControls& ui) override;
  void AfterPass() override;
  int CloseResult() const override { return -1; }

 private:
  enum class Pending { None, Ok, DoubleClick, Rewrite, Delete };
  SaveLoadModel& model_;
  Pending pending_ = Pending::None;
  bool commentFocused_ = false;
};

// The slot files of the running game and message boxes for the questions.
class GameSaveSlots : public SaveSlotAccess {
 public:
  explicit GameSaveSlots(GameData& game) : game_(game) {}
  std::optional<SaveSlotHead> Head(int slotNumber) override;
  std::optional<std::vector<uint8_t>> Thumbnail(int slotNumber) override;
  bool Save(int slotNumber, std::string_view comment) override;
  bool Delete(int slotNumber) override;
  bool SetComment(int slotNumber, std::string_view comment) override;
  bool CanLoad(int slotNumber) override;
  bool Ask(std::string_view question, std::string_view caption) override;
  void Tell(std::string_view text) override;

 private:
  GameData& game_;
};

// Runs the dialog in the game window: the chosen slot index, or -1 when cancelled. A save sets the
// slot as the one last saved to.
int ShowSaveLoadDialog(GameData& game, SaveLoadMode mode);
