#include "platform/dialog_host.h"

namespace {

class ScriptedControls : public DialogControls {
 public:
  ScriptedControls(const ScriptedDialogHost::Action* action, ScriptedDialogHost::Run_* record)
      : action_(action), record_(record) {}
  void Text(std::string_view text) override {
    if (record_) record_->texts.emplace_back(text);
  }
  bool Button(int id, std::string_view label) override {
    Text(label);
    return Hit(id);
  }
  bool ComboBox(int id, const std::vector<std::string>& items, int* selection) override {
    if (record_) record_->comboItems.push_back(items);
    if (!Hit(id)) return false;
    if (action_->value >= 0 && size_t(action_->value) < items.size()) *selection = action_->value;
    return true;
  }
  bool CheckBox(int id, std::string_view label, bool* value) override {
    Text(label);
    if (!Hit(id)) return false;
    *value = action_->value != 0;
    return true;
  }
  bool Slider(int id, int* value, int minimum, int maximum) override {
    if (!Hit(id)) return false;
    *value = action_->value < minimum ? minimum : action_->value > maximum ? maximum : action_->value;
    return true;
  }
  bool EditText(int id, std::string* text, size_t maxBytes) override {
    if (!Hit(id)) return false;
    *text = action_->text.substr(0, maxBytes);
    return true;
  }
  void SameLine() override {}

 private:
  bool Hit(int id) const { return action_ && action_->control == id; }
  const ScriptedDialogHost::Action* action_;
  ScriptedDialogHost::Run_* record_;
};

}  // namespace

int ScriptedDialogHost::Run(Dialog& dialog) {
  std::vector<Action> actions;
  if (!queued_.empty()) {
    actions = std::move(queued_.front());
    queued_.erase(queued_.begin());
  }
  Run_ record{dialog.ResourceId(), 0, {}, {}};
  dialog.Restart();
  dialog.Init();
  {
    ScriptedControls first(nullptr, &record);
    dialog.Draw(first);
  }
  for (const Action& a : actions) {
    if (dialog.Ended()) break;
    ScriptedControls ui(&a, nullptr);
    dialog.Draw(ui);
  }
  record.result = dialog.Ended() ? dialog.Result() : dialog.CloseResult();
  log_.push_back(record);
  return record.result;
}
