/*
 * Draws the development dialogs and carries out what their buttons ask. Each dialog runs modally
 * over the game window: Draw lays out the controls pass by pass, and End settles the result that
 * the Show and Input functions turn into their answers. The debug window splits the work: the
 * dialog notes the pressed button while drawing, AfterPass hands it to the model, and the model
 * speaks to the player through DebugPrompts. A jump is only requested here, by filling the
 * script's debugJump, and the screen-state texts are taken once, as the window opens.
 */
#include "game/debug_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/game_data.h"
#include "game/gui_script.h"
#include "platform/game_window.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "script/script_command.h"
#include "script/text_script.h"
#include "script/variables.h"

namespace {
constexpr const char* kNone = "-----";
constexpr const char* kError = "エラー";
constexpr int kListRows = 16;

// The name field is read no further than its size, so a name that fills it without a terminating
// zero still ends at the last byte.
std::string BlockName(const ScreenStateBlock& block) {
  return std::string(block.name, strnlen(block.name, sizeof block.name));
}

// Only a looping effect is named, as in "wind (Loop)"; a block of another kind shows dashes even
// when its name is filled in.
std::string EffectText(const ScreenStateBlock& block) {
  if (block.kind == KindCode(EffectKind::Looping)) return BlockName(block) + " (Loop)";
  return kNone;
}

std::string Decimal(int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return text;
}

// Room for the longest value a field shows, a looping effect's name with " (Loop)".
constexpr int kFieldWidth = 160;
}  // namespace

// ---- Debug window ----

DebugWindowTexts DebugOpeningTexts(const ScreenState& state, const ScriptCommand* current) {
  DebugWindowTexts t;
  // The line a command carries is the one after it.
  t.line = current ? Decimal(int32_t(current->line) - 1) : kNone;
  const ScreenStateBlock& background = state[kStateBackground];
  // One block serves both fields: a plain colour or a composed picture fills the background, a
  // character picture the character. The other field, or both for a kind not listed, keeps the
  // dashes.
  t.character = t.background = kNone;
  switch (BackgroundKind(background.kind)) {
    case BackgroundKind::Black: t.background = "Black"; break;
    case BackgroundKind::White: t.background = "White"; break;
    case BackgroundKind::Composed: t.background = BlockName(background); break;
    case BackgroundKind::Character: t.character = BlockName(background); break;
  }
  const ScreenStateBlock& second = state[kStateSecondCharacter];
  t.secondCharacter = second.kind ? BlockName(second) : kNone;
  const ScreenStateBlock& music = state[kStateMusic];
  t.music = music.kind ? BlockName(music) : kNone;
  t.effect1 = EffectText(state[kStateEffect1]);
  t.effect2 = EffectText(state[kStateEffect2]);
  return t;
}

std::vector<std::string> VariableListLines(const VariableMap& variables) {
  std::vector<std::string> lines;
  for (const auto& [hash, entry] : variables) {
    // A name shorter than eight bytes is padded on the left so that the colons line up; snprintf
    // cuts a line at 95 bytes.
    char line[96];
    std::snprintf(line, sizeof line, "%8s : %d", entry->name.c_str(), entry->value);
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> SceneFlagLines(const std::vector<std::string>& flags) { return flags; }

// Keeps references to the script, flags, variables, jump and prompts, which must outlive the
// model; the screen state is read here and not kept.
DebugWindowModel::DebugWindowModel(const TextScript& script, const ScreenState& state,
                                   const std::vector<std::string>& sceneFlags, VariableMap& variables, DebugJump& jump,
                                   DebugPrompts& prompts)
    : script_(script),
      sceneFlags_(sceneFlags),
      variables_(variables),
      jump_(jump),
      prompts_(prompts),
      texts_(DebugOpeningTexts(state, script.CurrentCommand())) {}

void DebugWindowModel::Show() {
  if (name.empty()) return prompts_.Tell("変数名を入力してください", kError);
  const VarEntry* entry = variables_.Find(VAR_INTEGER, name);
  if (!entry) return prompts_.Tell("変数がありません", kError);
  value = Decimal(entry->value);
}

void DebugWindowModel::Change() {
  if (name.empty()) return prompts_.Tell("変数名を入力してください", kError);
  if (value.empty()) return prompts_.Tell("数値を入力してください", kError);
  // The question comes up for an unknown name only, since && stops at a found one; answering no
  // leaves the variables untouched.
  if (!variables_.Find(VAR_INTEGER, name) &&
      !prompts_.Ask("変数がありません。新たに現在の数値で追加しますか？", kError))
    return;
  variables_.SetInt(name, ParseDecimal(value));
  prompts_.Tell("変更しました", "変数");
}

bool DebugWindowModel::Jump() {
  if (label.empty()) {
    prompts_.Tell("ラベル名を入力してください", kError);
    return false;
  }
  // The lookup is only a check that the label can be reached; the command is not stored, and
  // TakeDebugJump looks the label up again from the copied name.
  const ScriptCommand* target = nullptr;
  try {
    target = script_.FindLabel(label);
  } catch (const TextScript::ScriptError2&) {
    // A label with no page break before it cannot be jumped to: the page wait would fail on it.
    target = nullptr;
  }
  if (!target) {
    prompts_.Tell("指定したラベルがありません", kError);
    return false;
  }
  SjisCopyBounded(jump_.label, sizeof jump_.label, label);
  jump_.pending = true;
  return true;
}

void DebugWindowModel::ListVariables() { prompts_.ShowList("変数一覧", VariableListLines(variables_)); }

void DebugWindowModel::ListSceneFlags() { prompts_.ShowList("シーン再生フラグ一覧", SceneFlagLines(sceneFlags_)); }

// Buttons only note their id in pending_ and AfterPass runs the action, so no message box or list
// opens halfway through laying out the controls.
void DebugWindowDialog::Draw(DialogControls& ui) {
  const DebugWindowTexts& t = model_.Texts();
  ui.BeginGroup("変数");
  ui.BeginColumn();
  ui.Label(kDebugVariableName, "変数名");
  ui.Label(kDebugValue, "数値");
  ui.EndColumn();
  ui.SameLine();
  ui.BeginColumn();
  ui.EditText(kDebugVariableName, &model_.name, kDebugNameLimit);
  ui.EditText(kDebugValue, &model_.value, kDebugValueLimit, true);
  ui.EndColumn();
  if (ui.Button(kDebugShow, "表示")) pending_ = kDebugShow;
  ui.SameLine();
  if (ui.Button(kDebugChange, "変更")) pending_ = kDebugChange;
  if (ui.Button(kDebugVariableList, "変数一覧")) pending_ = kDebugVariableList;
  ui.SameLine();
  if (ui.Button(kDebugSceneFlagList, "シーン再生フラグ")) pending_ = kDebugSceneFlagList;
  ui.EndGroup();

  ui.BeginGroup("ジャンプ");
  ui.Label(kDebugLabel, "ラベル名");
  ui.SameLine();
  ui.EditText(kDebugLabel, &model_.label, sizeof DebugJump::label - 1);
  if (ui.Button(kDebugJump, "ジャンプ")) pending_ = kDebugJump;
  ui.EndGroup();

  ui.BeginGroup("状態");
  struct Field {
    int id;
    const char* caption;
    const std::string& text;
  };
  // Captions and values are drawn in two loops over this one array, so each value stays level with
  // its caption; the texts are references into the model.
  const Field fields[] = {{kDebugLine, "行番号", t.line},           {kDebugCharacter, ".CHR", t.character},
                          {kDebugBackground, ".GRP", t.background}, {kDebugSecondCharacter, ".CHL", t.secondCharacter},
                          {kDebugMusic, ".WAV", t.music},           {kDebugEffect1, ".S1", t.effect1},
                          {kDebugEffect2, ".S2", t.effect2}};
  ui.BeginColumn();
  for (const Field& f : fields) ui.Label(f.id, f.caption);
  ui.EndColumn();
  ui.SameLine();
  ui.BeginColumn();
  for (const Field& f : fields) ui.Static(f.id, f.text, kFieldWidth);
  ui.EndColumn();
  ui.EndGroup();
  if (ui.Button(2, "閉じる")) End(-1);
}

void DebugWindowDialog::AfterPass() {
  const int pending = pending_;
  // Cleared before the action, so one press runs one action even if the action brings up another
  // dialog.
  pending_ = 0;
  switch (pending) {
    case kDebugShow: model_.Show(); break;
    case kDebugChange: model_.Change(); break;
    case kDebugVariableList: model_.ListVariables(); break;
    case kDebugSceneFlagList: model_.ListSceneFlags(); break;
    case kDebugJump:
      // A refused jump keeps the window open with the label still in the edit; 0 tells
      // ShowDebugWindow that a jump was set.
      if (model_.Jump()) End(0);
      break;
    default: break;
  }
}

void DebugListDialog::Draw(DialogControls& ui) {
  ui.ListBox(kDebugListBox, lines_, &selection_, kListRows);
  if (ui.Button(1, "OK")) End(1);
}

namespace {
class WindowPrompts : public DebugPrompts {
 public:
  void Tell(std::string_view text, std::string_view caption) override { ShowMessageBox(text, caption, MB_OK); }
  bool Ask(std::string_view text, std::string_view caption) override {
    return ShowMessageBox(text, caption, MB_YESNO) == IDYES;
  }
  void ShowList(std::string_view title, const std::vector<std::string>& lines) override {
    DebugListDialog list{std::string(title), lines};
    GameWindow::Get().Modal().RunDialog(list);
  }
};
}  // namespace

int ShowDebugWindow(GuiScript& script) {
  WindowPrompts prompts;
  DebugWindowModel model(script, script.Session().screenState, script.Session().sceneFlags, LiveVariables,
                         script.debugJump, prompts);
  DebugWindowDialog dialog(model);
  return GameWindow::Get().Modal().RunDialog(dialog) == 0 ? 0 : -1;
}

int ShowDebugWindowFromMenu(GameData& game) {
  if (!game.currentScript) return -1;
  return ShowDebugWindow(*game.currentScript);
}

// ---- Number and text prompt ----

void PromptDialog::Draw(DialogControls& ui) {
  ui.EditText(kPromptEdit, &text, kPromptLimit, digitsOnly_);
  if (ui.Button(1, "OK")) End(1);
  ui.SameLine();
  if (ui.Button(2, "ｷｬﾝｾﾙ")) End(2);
}

int PromptAnswer(int dialogResult) {
  switch (dialogResult) {
    case 1: return 0;
    case 2: return 1;
    default: return 2;
  }
}

// The result is written on every path, so the caller need not set it first; a typed number is cut
// to kPromptLimit bytes before it is parsed.
int InputNumber(std::string_view title, int32_t defaultValue, int32_t* result) {
  PromptDialog dialog(std::string(title), Decimal(defaultValue), true);
  const int answer = PromptAnswer(GameWindow::Get().Modal().RunDialog(dialog));
  *result = answer == 0 ? ParseDecimal(SjisTruncate(dialog.text, kPromptLimit)) : defaultValue;
  return answer;
}

int InputText(std::string_view title, std::string_view defaultText, std::string* result) {
  PromptDialog dialog(std::string(title), std::string(defaultText), false);
  const int answer = PromptAnswer(GameWindow::Get().Modal().RunDialog(dialog));
  *result = answer == 0 ? std::string(SjisTruncate(dialog.text, kPromptLimit)) : std::string(defaultText);
  return answer;
}

// ---- Flag number ----

FlagDialog::FlagDialog(int32_t number) : text(Decimal(std::clamp<int32_t>(number, 0, kFlagNumberMax))) {}

// "9999" fits the four digits but gives 2047; the text itself stays as typed.
int32_t FlagDialog::Number() const { return std::clamp<int32_t>(ParseDecimal(text), 0, kFlagNumberMax); }

void FlagDialog::Draw(DialogControls& ui) {
  // Read ahead of the controls, so the close button below is judged by where the focus stood when
  // the pass began.
  const bool editFocused = ui.HasFocus(kFlagEdit);
  ui.EditText(kFlagEdit, &text, kFlagDigits, true);
  ui.SameLine();
  // The arrows step from the clamped number, and the text is rewritten only when they change it,
  // so typing is not disturbed.
  int number = Number();
  if (ui.UpDown(kFlagUpDown, &number, 0, kFlagNumberMax)) text = Decimal(number);
  // The two buttons read the number and change nothing.
  if (ui.Button(kFlagOn, "ON")) (void)Number();
  ui.SameLine();
  if (ui.Button(kFlagOff, "OFF")) (void)Number();
  if (ui.Button(1, "閉じる")) {
    // Enter in the edit only moves on to the close button.
    if (editFocused)
      ui.SetFocus(1);
    else
      End(1);
  }
}

int ShowFlagDialog(GameData& game) {
  FlagDialog dialog(game.debugFlagNumber);
  const int result = GameWindow::Get().Modal().RunDialog(dialog);
  // Stored whatever the result, so closing the dialog without its button keeps the number too.
  game.debugFlagNumber = dialog.Number();
  return result;
}
