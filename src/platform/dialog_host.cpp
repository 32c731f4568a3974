/*
 * Runs a dialog without a window by replaying queued actions against its Draw. Run makes a new
 * ScriptedControls for each pass, which answers as if the user had worked the control named by
 * that pass's action, and collects the texts drawn. A first pass without an action records the
 * opening state, and a dialog still open after its actions gets a closing pass. Focus lives in Run
 * and is shared by pointer, so it carries over between passes.
 */
#include "platform/dialog_host.h"

#include "platform/sjis.h"

namespace {

class ScriptedControls : public DialogControls {
 public:
  ScriptedControls(const Dialog& dialog, const ScriptedDialogHost::Action* action, std::vector<std::string>* texts,
                   std::vector<std::vector<std::string>>* comboItems, int* focus)
      : dialog_(dialog), action_(action), texts_(texts), comboItems_(comboItems), focus_(focus) {}

  bool CancelDrawn() const { return cancelDrawn_; }

  void Text(std::string_view text) override {
    if (texts_) texts_->emplace_back(text);
  }
  bool Button(int id, std::string_view label) override {
    Text(label);
    const bool disabled = TakeDisabled();
    // Set even when the button is disabled, so Escape on a greyed cancel button does nothing
    // rather than closing the dialog in Run.
    if (id == dialog_.CancelButton()) cancelDrawn_ = true;
    if (disabled) return false;
    if (Hit(id)) return true;
    if (action_ && action_->control == ScriptedDialogHost::kEnter && id == dialog_.DefaultButton()) return true;
    return action_ && action_->control == ScriptedDialogHost::kEscape && id == dialog_.CancelButton();
  }
  bool ComboBox(int id, const std::vector<std::string>& items, int* selection) override {
    if (comboItems_) comboItems_->push_back(items);
    // TakeDisabled comes first so that this control uses up the flag even when the action is for
    // another; with the tests swapped, the next control would be greyed. Hit is true only with an
    // action, so action_ can be read below.
    if (TakeDisabled() || !Hit(id)) return false;
    // An out-of-range row leaves the selection as it was but still reports a change.
    if (action_->value >= 0 && size_t(action_->value) < items.size()) *selection = action_->value;
    return true;
  }
  bool CheckBox(int id, std::string_view label, bool* value) override {
    Text(label);
    if (TakeDisabled() || !Hit(id)) return false;
    *value = action_->value != 0;
    return true;
  }
  // The value is clamped: 150 with a range of 0 to 100 sets 100. A hit answers true even if the
  // value stays the same.
  bool Slider(int id, int* value, int minimum, int maximum) override {
    if (TakeDisabled() || !Hit(id)) return false;
    *value = action_->value < minimum ? minimum : action_->value > maximum ? maximum : action_->value;
    return true;
  }
  bool EditText(int id, std::string* text, size_t maxBytes, bool digitsOnly) override {
    if (TakeDisabled() || !Hit(id)) return false;
    std::string typed;
    // Digits can be picked byte by byte because a CP932 trail byte is 0x40 or above. Filtering
    // precedes the cut, so letters do not use up maxBytes.
    for (char c : action_->text)
      if (!digitsOnly || (c >= '0' && c <= '9')) typed += c;
    *text = std::string(SjisTruncate(typed, maxBytes));
    return true;
  }
  void Label(int, std::string_view text, int) override { Text(text); }
  void Static(int, std::string_view text, int) override { Text(text); }
  void SameLine() override {}
  void BeginColumn(int) override {}
  void EndColumn() override {}
  ListEvent ListBox(int id, const std::vector<std::string>& lines, int* selection, int) override {
    for (const std::string& line : lines) Text(line);
    if (TakeDisabled() || !Hit(id)) return ListEvent::None;
    if (action_->value < 0 || size_t(action_->value) >= lines.size()) return ListEvent::None;
    const bool changed = *selection != action_->value;
    *selection = action_->value;
    // A double click is reported even on the row already selected, whereas a single click there
    // gives None.
    if (action_->doubleClick) return ListEvent::DoubleClicked;
    return changed ? ListEvent::Selected : ListEvent::None;
  }
  bool Trackbar(int id, int* position, int minimum, int maximum, int, bool) override {
    return Slider(id, position, minimum, maximum);
  }
  bool RadioButton(int id, std::string_view label, bool) override {
    Text(label);
    return !TakeDisabled() && Hit(id);
  }
  bool UpDown(int id, int* value, int minimum, int maximum) override { return Slider(id, value, minimum, maximum); }
  void Picture(int, const uint8_t*, int, int, bool, int, int) override {}
  void ColourBox(int, uint8_t, uint8_t, uint8_t, int, int) override {}
  void BeginGroup(std::string_view caption) override { Text(caption); }
  void EndGroup() override {}
  void DisableNext() override { disableNext_ = true; }
  bool HasFocus(int id) const override { return *focus_ == id; }
  void SetFocus(int id) override { *focus_ = id; }

 private:
  bool Hit(int id) const { return action_ && action_->control == id; }
  bool TakeDisabled() {
    const bool disabled = disableNext_;
    disableNext_ = false;
    return disabled;
  }
  const Dialog& dialog_;
  const ScriptedDialogHost::Action* action_;
  std::vector<std::string>* texts_;
  std::vector<std::vector<std::string>>* comboItems_;
  int* focus_;
  bool disableNext_ = false;
  bool cancelDrawn_ = false;
};

}  // namespace

int ScriptedDialogHost::Run(Dialog& dialog) {
  std::vector<Action> actions;
  if (!queued_.empty()) {
    // Taken off the queue before the dialog runs, so a dialog that AfterPass opens on this host
    // gets the next batch; that inner run is also logged first.
    actions = std::move(queued_.front());
    queued_.erase(queued_.begin());
  }
  Run_ record{dialog.ResourceId(), 0, {}, {}};
  int focus = 0;
  dialog.Restart();
  dialog.Init();
  {
    ScriptedControls first(dialog, nullptr, &record.texts, &record.comboItems, &focus);
    dialog.Draw(first);
  }
  for (const Action& a : actions) {
    if (dialog.Ended()) break;
    if (a.focus != 0) focus = a.focus;
    record.lastTexts.clear();
    ScriptedControls ui(dialog, &a, &record.lastTexts, nullptr, &focus);
    dialog.Draw(ui);
    if (!dialog.Ended() && a.control == kEscape && !ui.CancelDrawn()) dialog.End(dialog.CloseResult());
    // AfterPass may end the dialog, and the test at the top of the loop then drops the remaining
    // actions.
    if (!dialog.Ended()) dialog.AfterPass();
  }
  if (!dialog.Ended()) {
    // The state the last action left, as the player would see it.
    record.lastTexts.clear();
    ScriptedControls last(dialog, nullptr, &record.lastTexts, nullptr, &focus);
    dialog.Draw(last);
  }
  // The closing pass can itself call End, so the state is tested again here.
  record.result = dialog.Ended() ? dialog.Result() : dialog.CloseResult();
  log_.push_back(record);
  return record.result;
}
