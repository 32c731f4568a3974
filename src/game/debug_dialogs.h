// The development dialogs: the debug window (resource 117: where the script stands, what the screen
// shows, the variables and the jump to a label), the lists of variables and scene flags (118), the
// number and text prompt (111) and the flag-number dialog (112). The models are plain state
// machines; the views draw them with the dialog controls.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/story_state.h"
#include "platform/dialog_host.h"

class GuiScript;
class ScriptCommand;
class TextScript;
class VariableMap;
struct DebugJump;
struct GameData;

// ---- Debug window ----

enum DebugWindowControl : int {
  kDebugVariableName = 1063,
  kDebugValue = 1064,
  kDebugShow = 1065,
  kDebugChange = 1066,
  kDebugLabel = 1067,
  kDebugJump = 1068,
  kDebugCharacter = 1069,
  kDebugBackground = 1070,
  kDebugMusic = 1071,
  kDebugEffect1 = 1072,
  kDebugEffect2 = 1073,
  kDebugVariableList = 1074,
  kDebugSecondCharacter = 1075,
  kDebugSceneFlagList = 1076,
  kDebugLine = 1077,
};
inline constexpr size_t kDebugNameLimit = 29;
inline constexpr size_t kDebugValueLimit = 11;

// What the window shows as it opens: the line before the one the current command ends on ("-----"
// with no command), and each screen-state block.
struct DebugWindowTexts {
  std::string line;
  std::string character;        // .CHR
  std::string background;       // .GRP
  std::string secondCharacter;  // .CHL
  std::string music;            // .WAV
  std::string effect1;          // .S1
  std::string effect2;          // .S2
};
DebugWindowTexts DebugOpeningTexts(const ScreenState& state, const ScriptCommand* current);

// One line per variable, "%8s : %d", in the map's order; one per scene flag.
std::vector<std::string> VariableListLines(const VariableMap& variables);
std::vector<std::string> SceneFlagLines(const std::vector<std::string>& flags);

// What the debug window asks of the player and opens.
class DebugPrompts {
 public:
  virtual ~DebugPrompts() = default;
  virtual void Tell(std::string_view text, std::string_view caption) = 0;
  // A yes/no question; true for yes.
  virtual bool Ask(std::string_view text, std::string_view caption) = 0;
  // The list dialog under its title.
  virtual void ShowList(std::string_view title, const std::vector<std::string>& lines) = 0;
};

class DebugWindowModel {
 public:
  DebugWindowModel(const TextScript& script, const ScreenState& state, const std::vector<std::string>& sceneFlags,
                   VariableMap& variables, DebugJump& jump, DebugPrompts& prompts);

  // The buttons; Jump answers true when the jump is set and the window closes.
  void Show();
  void Change();
  bool Jump();
  void ListVariables();
  void ListSceneFlags();

  const DebugWindowTexts& Texts() const { return texts_; }
  std::string name;   // at most kDebugNameLimit bytes
  std::string value;  // digits
  std::string label;  // at most the jump label's field

 private:
  const TextScript& script_;
  const std::vector<std::string>& sceneFlags_;
  VariableMap& variables_;
  DebugJump& jump_;
  DebugPrompts& prompts_;
  DebugWindowTexts texts_;
};

class DebugWindowDialog : public Dialog {
 public:
  explicit DebugWindowDialog(DebugWindowModel& model) : model_(model) {}
  int ResourceId() const override { return 117; }
  std::string Title() const override { return "デバッグ"; }
  void Init() override { pending_ = 0; }
  void Draw(DialogControls& ui) override;
  void AfterPass() override;
  int CloseResult() const override { return -1; }

 private:
  DebugWindowModel& model_;
  int pending_ = 0;  // the button pressed in the pass
};

// The list dialog (118): OK closes it.
inline constexpr int kDebugListBox = 1071;
class DebugListDialog : public Dialog {
 public:
  DebugListDialog(std::string title, std::vector<std::string> lines)
      : title_(std::move(title)), lines_(std::move(lines)) {}
  int ResourceId() const override { return 118; }
  std::string Title() const override { return title_; }
  void Draw(DialogControls& ui) override;
  int CloseResult() const override { return 1; }
  int CancelButton() const override { return 0; }

 private:
  std::string title_;
  std::vector<std::string> lines_;
  int selection_ = -1;
};

// Dialog 117 over the game window for the script: 0 when a jump was set, -1 when closed.
int ShowDebugWindow(GuiScript& script);
// The menu's debug window, for the running pass's script; -1 outside a pass.
int ShowDebugWindowFromMenu(GameData& game);

// ---- Number and text prompt ----

inline constexpr int kPromptEdit = 1026;
inline constexpr size_t kPromptLimit = 127;

// Ends with 1 after OK and 2 after Cancel; a dialog that could not run answers 0.
class PromptDialog : public Dialog {
 public:
  PromptDialog(std::string title, std::string text, bool digitsOnly)
      : text(std::move(text)), title_(std::move(title)), digitsOnly_(digitsOnly) {}
  int ResourceId() const override { return 111; }
  std::string Title() const override { return title_; }
  void Draw(DialogControls& ui) override;
  int CloseResult() const override { return 0; }

  std::string text;  // at most kPromptLimit bytes

 private:
  std::string title_;
  bool digitsOnly_;
};

// The callers' answers: 0 after OK, 1 after Cancel, 2 when the dialog could not run.
int PromptAnswer(int dialogResult);
// With OK the result is the typed number (or text, at most 127 bytes); otherwise the default.
int InputNumber(std::string_view title, int32_t defaultValue, int32_t* result);
int InputText(std::string_view title, std::string_view defaultText, std::string* result);

// ---- Flag number ----

enum FlagDialogControl : int { kFlagUpDown = 1026, kFlagEdit = 1027, kFlagOn = 1028, kFlagOff = 1029 };
inline constexpr int32_t kFlagNumberMax = 2047;
inline constexpr size_t kFlagDigits = 4;

class FlagDialog : public Dialog {
 public:
  explicit FlagDialog(int32_t number);
  int ResourceId() const override { return 112; }
  std::string Title() const override { return "ﾀﾞｲｱﾛｸﾞ"; }
  void Draw(DialogControls& ui) override;
  int CloseResult() const override { return -1; }
  int CancelButton() const override { return 0; }

  // The typed number within 0 to 2047.
  int32_t Number() const;
  std::string text;

 private:
  bool editFocus_ = false;
};

// Dialog 112 on the remembered flag number, which it stores back when closed.
int ShowFlagDialog(GameData& game);
