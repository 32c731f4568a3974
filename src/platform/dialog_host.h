// Modal dialogs: a dialog describes its controls by id each time it is drawn, and the host runs it
// to its end. The window's host draws it with ImGui in a nested loop over the game window (frames
// do not run meanwhile); the scripted host lets a test work the controls and read the answer.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The controls a dialog draws with. Texts are CP932. Each control answers whether the user
// changed or pressed it in this pass.
class DialogControls {
 public:
  virtual ~DialogControls() = default;
  virtual void Text(std::string_view text) = 0;
  virtual bool Button(int id, std::string_view label) = 0;
  virtual bool ComboBox(int id, const std::vector<std::string>& items, int* selection) = 0;
  virtual bool CheckBox(int id, std::string_view label, bool* value) = 0;
  virtual bool Slider(int id, int* value, int minimum, int maximum) = 0;
  // A one-line edit of at most maxBytes CP932 bytes.
  virtual bool EditText(int id, std::string* text, size_t maxBytes) = 0;
  // The next control goes on the same line.
  virtual void SameLine() = 0;
};

class Dialog {
 public:
  virtual ~Dialog() = default;
  virtual int ResourceId() const = 0;
  virtual std::string Title() const = 0;
  // Called once before the first pass (the dialog's initialisation).
  virtual void Init() {}
  // One pass over the controls; calls End when the dialog is over.
  virtual void Draw(DialogControls& ui) = 0;
  // What closing the dialog's window answers (the Cancel button's result).
  virtual int CloseResult() const { return 2; }

  void End(int result) {
    ended_ = true;
    result_ = result;
  }
  bool Ended() const { return ended_; }
  int Result() const { return result_; }
  void Restart() { ended_ = false; }

 private:
  bool ended_ = false;
  int result_ = 0;
};

class DialogHost {
 public:
  virtual ~DialogHost() = default;
  // Runs the dialog to its end and answers its result.
  virtual int Run(Dialog& dialog) = 0;
};

// The scripted host: each queued action is applied in one pass over the dialog's controls; a dialog
// still open when its actions are used up is closed (its close result). Every run is logged.
class ScriptedDialogHost : public DialogHost {
 public:
  struct Action {
    int control = 0;   // the control the action works
    int value = 0;     // a combo box selection, a slider value, a check box state
    std::string text;  // an edit's new text
  };
  struct Run_ {
    int resourceId;
    int result;
    std::vector<std::string> texts;                    // the static texts and labels seen in the first pass
    std::vector<std::vector<std::string>> comboItems;  // each combo box's items in the first pass
  };

  // Queues the actions of the next dialog run.
  void Queue(std::vector<Action> actions) { queued_.push_back(std::move(actions)); }
  // Shorthand: the next dialog's button id is pressed.
  void QueuePress(int button) { Queue({Action{button, 0, {}}}); }
  int Run(Dialog& dialog) override;
  const std::vector<Run_>& Log() const { return log_; }

 private:
  std::vector<std::vector<Action>> queued_;
  std::vector<Run_> log_;
};
