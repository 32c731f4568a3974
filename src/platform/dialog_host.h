// Modal dialogs: a dialog describes its controls by id each time it is drawn, and the host runs it
// to its end. The window's host draws it with ImGui in a nested loop over the game window (frames
// do not run meanwhile); the scripted host lets a test work the controls and read the answer.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// What a list box reports for one pass.
enum class ListEvent { None, Selected, DoubleClicked };

// Parts of a control besides itself (-1), a list box's rows and an up-down control's arrows (0 and
// up): the static texts that go with it.
inline constexpr int kLabelPart = -2;       // the label that names it, over it or before it
inline constexpr int kStartLabelPart = -3;  // the label at its start (a trackbar's minimum)
inline constexpr int kEndLabelPart = -4;    // the label at its end (a trackbar's maximum)

// The controls a dialog draws with. Texts are CP932. Each control answers whether the user
// changed or pressed it in this pass. A control the dialog does not draw in a pass is not there
// (that is how a button is removed); its label may change from pass to pass.
class DialogControls {
 public:
  virtual ~DialogControls() = default;
  // A static text, on the text line of the framed controls beside it.
  virtual void Text(std::string_view text) = 0;
  // A static text that goes with the control forId (its part: kLabelPart, kStartLabelPart or
  // kEndLabelPart), drawn where the control's layout puts it.
  virtual void Label(int forId, std::string_view text, int part = kLabelPart) = 0;
  // A static text with its own id that shows a value, at least minWidth pixels wide.
  virtual void Static(int id, std::string_view text, int minWidth = 0) = 0;
  virtual bool Button(int id, std::string_view label) = 0;
  virtual bool ComboBox(int id, const std::vector<std::string>& items, int* selection) = 0;
  virtual bool CheckBox(int id, std::string_view label, bool* value) = 0;
  virtual bool Slider(int id, int* value, int minimum, int maximum) = 0;
  // A one-line edit of at most maxBytes CP932 bytes (digits only: nothing but 0-9 is typed).
  virtual bool EditText(int id, std::string* text, size_t maxBytes, bool digitsOnly = false) = 0;
  // The next control goes on the same line.
  virtual void SameLine() = 0;
  // The controls up to EndColumn stand one under another, labels and vertical trackbars centred in
  // width pixels (0: the column is as wide as its widest control); SameLine puts the next control
  // beside the whole column.
  virtual void BeginColumn(int width = 0) = 0;
  virtual void EndColumn() = 0;

  // Lines in the fixed-pitch dialog font, rows tall; *selection is -1 for none. A click selects,
  // the cursor keys move the selection while the list has the focus, a double click reports the
  // line under the pointer.
  virtual ListEvent ListBox(int id, const std::vector<std::string>& lines, int* selection, int rows) = 0;
  // A trackbar over positions minimum to maximum: the arrow keys step by one (up and left toward
  // the minimum), Page Up and Page Down by page, Home to the minimum and End to the maximum; a
  // vertical bar has the minimum at its top. Dragging the thumb sets the position.
  virtual bool Trackbar(int id, int* position, int minimum, int maximum, int page, bool vertical) = 0;
  // One button of a radio group; answers true when it was clicked.
  virtual bool RadioButton(int id, std::string_view label, bool selected) = 0;
  // Arrows beside the previous control that step *value within minimum to maximum.
  virtual bool UpDown(int id, int* value, int minimum, int maximum) = 0;
  // A picture of 32-bit pixels (B, G, R, unused), bottom row first when bottomUp, shown at the
  // given size with a black frame; null pixels show the grey (128, 128, 128) of an empty preview.
  virtual void Picture(int id, const uint8_t* pixels, int width, int height, bool bottomUp, int shownWidth,
                       int shownHeight) = 0;
  // A box of one colour with a black frame.
  virtual void ColourBox(int id, uint8_t r, uint8_t g, uint8_t b, int width, int height) = 0;
  // A framed group of controls under a caption.
  virtual void BeginGroup(std::string_view caption) = 0;
  virtual void EndGroup() = 0;
  // The next control is drawn greyed and answers nothing.
  virtual void DisableNext() = 0;
  // Whether the control had the keyboard focus at the start of this pass; moves the focus to it.
  virtual bool HasFocus(int id) const = 0;
  virtual void SetFocus(int id) = 0;
};

class Dialog {
 public:
  virtual ~Dialog() = default;
  virtual int ResourceId() const = 0;
  // The caption; it may change from pass to pass.
  virtual std::string Title() const = 0;
  // Called once before the first pass (the dialog's initialisation).
  virtual void Init() {}
  // One pass over the controls; calls End when the dialog is over.
  virtual void Draw(DialogControls& ui) = 0;
  // After each pass, outside the drawing: where the dialog asks its questions (message boxes) and
  // does what a pressed button asked for. May call End.
  virtual void AfterPass() {}
  // What closing the dialog's window answers when it has no cancel button drawn.
  virtual int CloseResult() const { return 2; }
  // Enter presses the default button; Escape and the close box press the cancel button, or end the
  // dialog with its close result when no cancel button is drawn.
  virtual int DefaultButton() const { return 1; }
  virtual int CancelButton() const { return 2; }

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
  // Controls of an action besides the dialog's own ids.
  static constexpr int kEnter = -1;   // the Enter key
  static constexpr int kEscape = -2;  // the Escape key
  struct Action {
    int control = 0;           // the control the action works
    int value = 0;             // a selection, a list row, a position, a check box state
    std::string text{};        // an edit's new text
    int focus = 0;             // the control that has the focus during the action (0: unchanged)
    bool doubleClick = false;  // a list's row is double-clicked
  };
  struct Run_ {
    int resourceId;
    int result;
    std::vector<std::string> texts;                    // the static texts and labels seen in the first pass
    std::vector<std::vector<std::string>> comboItems;  // each combo box's items in the first pass
    std::vector<std::string> lastTexts{};              // the texts and labels of the last pass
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
