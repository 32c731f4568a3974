// The game window's dialog host: a dialog's controls drawn with ImGui in the nested loop.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/dialog_host.h"
#include "platform/game_window.h"
#include "platform/menu.h"
#include "platform/sjis.h"

namespace {

// Runs a dialog as a modal loop inside the game window and draws its controls with ImGui, anew in
// each pass. Run hands the modal loop a DialogBody, which opens an ImGui window, builds an
// ImGuiControls for the pass and lets the dialog's Draw call it control by control. What must
// outlive a pass, such as the focus, sits in a HostState that the body owns and the controls
// change. Text is CP932 on the dialog's side and UTF-8 on ImGui's.
constexpr ImU32 kBlack = IM_COL32(0, 0, 0, 255);
constexpr ImU32 kGroupLine = IM_COL32(150, 150, 150, 255);
constexpr float kGroupPadding = 8.0f;  // between a group's frame and its controls
constexpr float kCaptionGap = 3.0f;    // between a group's caption and the ends of the frame's top line

bool KeyPressed(ImGuiKey_ key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), true); }

// What lasts from pass to pass of one dialog run.
struct HostState {
  int focus = 0;         // the control with the keyboard focus
  // 0 when nothing is pending. EditText serves the request, and a control that takes the focus by
  // being activated drops it.
  int focusRequest = 0;  // a control the dialog moved the focus to, not yet drawn
  // The first live list box drawn scrolls to its selection and clears this; later only a key move
  // scrolls, so the user's own scrolling stays.
  bool scrollToSelection = true;
};

// Lives for one pass. The controls that take input share a bracket: Begin opens the disabled
// state, the ImGui item is drawn, Track or Note reads it while it is still ImGui's last item, and
// End closes the state.
class ImGuiControls : public DialogControls {
 public:
  // Inert controls draw greyed and answer nothing (a dialog behind a nested box).
  // The close box counts as Escape.
  ImGuiControls(const Dialog& dialog, HostState& state, bool inert, bool closeBox = false)
      : dialog_(dialog), state_(state), inert_(inert), focusAtStart_(state.focus) {
    // The keys are read once here, so each button of the pass judges the same press; inert
    // controls leave both flags false.
    if (!inert) {
      enter_ = KeyPressed(ImGuiKey_Enter) || KeyPressed(ImGuiKey_KeyPadEnter);
      escape_ = KeyPressed(ImGuiKey_Escape) || closeBox;
    }
  }

  bool EscapePressed() const { return escape_; }
  bool CancelDrawn() const { return cancelDrawn_; }

  void Text(std::string_view text) override {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(Cp932ToUtf8(text).c_str());
  }

  void Label(int forId, std::string_view text, int part) override {
    const std::string utf8 = Cp932ToUtf8(text);
    ImGui::AlignTextToFramePadding();
    CentreInColumn(ImGui::CalcTextSize(utf8.c_str()).x);
    ImGui::TextUnformatted(utf8.c_str());
    Note(forId, part);
  }

  void Static(int id, std::string_view text, int minWidth) override {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(Cp932ToUtf8(text).c_str());
    ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    // A text 30 wide with a minWidth of 50 is followed by a blank 20 wide, so a short text does
    // not pull the next control on the line to the left.
    if (b.x - a.x < float(minWidth)) {
      ImGui::SameLine(0, 0);
      ImGui::Dummy(ImVec2(float(minWidth) - (b.x - a.x), b.y - a.y));
      b.x = a.x + float(minWidth);
    }
    NoteRect(id, -1, a, b);
  }

  bool Button(int id, std::string_view label) override {
    const bool disabled = Begin();
    // Noted even when the button is disabled: Escape then does nothing, as DialogBody leaves it to
    // a drawn cancel button.
    if (id == dialog_.CancelButton()) cancelDrawn_ = true;
    const bool isDefault = id == dialog_.DefaultButton();
    if (isDefault) {
      ImGui::PushStyleColor(ImGuiCol_Border, ImVec4(0.1f, 0.3f, 0.9f, 1.0f));
      ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2.0f);
    }
    // At least the common width, wider for a long caption.
    const std::string text = ControlId(id, label);
    // The true leaves the hidden part after ## out of the measure. With a padding of 4, a caption
    // 50 wide gives 58 and so 88, one 100 wide gives 108.
    const float width =
        std::max(88.0f, ImGui::CalcTextSize(text.c_str(), nullptr, true).x + 2 * ImGui::GetStyle().FramePadding.x);
    bool pressed = ImGui::Button(text.c_str(), ImVec2(width, 0));
    if (isDefault) {
      ImGui::PopStyleVar();
      ImGui::PopStyleColor();
    }
    Track(id);
    if (!disabled && isDefault && enter_) pressed = true;
    if (!disabled && id == dialog_.CancelButton() && escape_) pressed = true;
    End(disabled);
    return pressed && !disabled;
  }

  bool ComboBox(int id, const std::vector<std::string>& items, int* selection) override {
    const bool disabled = Begin();
    std::string preview =
        *selection >= 0 && size_t(*selection) < items.size() ? Cp932ToUtf8(items[size_t(*selection)]) : "";
    bool changed = false;
    ImGui::SetNextItemWidth(320);
    if (ImGui::BeginCombo(ControlId(id, "").c_str(), preview.c_str())) {
      for (size_t i = 0; i < items.size(); ++i) {
        // The index keeps two items with the same text apart, which would otherwise share an ImGui
        // id.
        std::string item = Cp932ToUtf8(items[i]) + "##" + std::to_string(i);
        if (ImGui::Selectable(item.c_str(), int(i) == *selection)) {
          *selection = int(i);
          changed = true;
        }
        Note(id, int(i));
      }
      ImGui::EndCombo();
    }
    Track(id);
    End(disabled);
    return changed && !disabled;
  }

  bool CheckBox(int id, std::string_view label, bool* value) override {
    const bool disabled = Begin();
    bool changed = ImGui::Checkbox(ControlId(id, label).c_str(), value);
    Track(id);
    End(disabled);
    return changed && !disabled;
  }

  bool Slider(int id, int* value, int minimum, int maximum) override {
    const bool disabled = Begin();
    ImGui::SetNextItemWidth(240);
    bool changed = ImGui::SliderInt(ControlId(id, "").c_str(), value, minimum, maximum);
    Track(id);
    End(disabled);
    return changed && !disabled;
  }

  bool EditText(int id, std::string* text, size_t maxBytes, bool digitsOnly) override {
    const bool disabled = Begin();
    char buffer[1024];
    std::string utf8 = Cp932ToUtf8(*text);
    // The buffer is filled from *text in each pass, cut to 1023 bytes; strncpy writes no
    // terminator when it cuts, hence the next line.
    std::strncpy(buffer, utf8.c_str(), sizeof buffer - 1);
    buffer[sizeof buffer - 1] = 0;
    // SetKeyboardFocusHere speaks of the item drawn next, so it precedes InputText. The request is
    // cleared so that the field is not grabbed again in the next pass.
    if (state_.focusRequest == id && !inert_) {
      ImGui::SetKeyboardFocusHere();
      state_.focusRequest = 0;
    }
    ImGui::SetNextItemWidth(240);
    const ImGuiInputTextFlags flags = digitsOnly ? ImGuiInputTextFlags_CharsDecimal : 0;
    bool edited = ImGui::InputText(ControlId(id, "").c_str(), buffer, sizeof buffer, flags);
    if (ImGui::IsItemActive() && !inert_) state_.focus = id;
    Track(id);
    End(disabled);
    if (!edited || disabled) return false;
    std::string typed = Utf8ToCp932(buffer);
    // CharsDecimal also admits signs and a point, so they are dropped here: 12.5 becomes 125.
    if (digitsOnly)
      typed.erase(std::remove_if(typed.begin(), typed.end(), [](char c) { return c < '0' || c > '9'; }), typed.end());
    *text = std::string(SjisTruncate(typed, maxBytes));
    // True tells of an edit, even if the filter or the limit left *text as it was.
    return true;
  }

  void SameLine() override { ImGui::SameLine(); }

  void BeginColumn(int width) override {
    ImGui::BeginGroup();
    columns_.push_back({ImGui::GetCursorPosX(), float(width)});
  }

  void EndColumn() override {
    if (columns_.empty()) return;
    const Column column = columns_.back();
    columns_.pop_back();
    // A blank of no height stretches the group to the column's width before it closes; wider
    // content still widens it.
    if (column.width > 0) {
      ImGui::SetCursorPosX(column.left);
      ImGui::Dummy(ImVec2(column.width, 0));
    }
    ImGui::EndGroup();
  }

  ListEvent ListBox(int id, const std::vector<std::string>& lines, int* selection, int rows) override {
    const bool disabled = Begin();
    ListEvent event = ListEvent::None;
    const ImGuiStyle& style = ImGui::GetStyle();
    float width = 0;
    std::vector<std::string> shown;
    shown.reserve(lines.size());
    for (const std::string& line : lines) {
      shown.push_back(Cp932ToUtf8(line));
      width = std::max(width, ImGui::CalcTextSize(shown.back().c_str()).x);
    }
    const float rowHeight = ImGui::GetTextLineHeightWithSpacing();
    // The 8 equals the padding of 4 above and below that is pushed later. Ten rows of 17 give a
    // height of 178.
    const ImVec2 size(width + style.WindowPadding.x * 2 + style.ScrollbarSize, rowHeight * float(rows) + 8);
    // Keys move the selection while the list has the focus and nothing else takes them.
    bool moved = false;
    // WantTextInput leaves the keys to an edit field being typed in, and an empty list has no last
    // line to clamp to.
    if (!disabled && !inert_ && state_.focus == id && !ImGui::GetIO().WantTextInput && !lines.empty()) {
      const int last = int(lines.size()) - 1;
      int next = *selection;
      if (KeyPressed(ImGuiKey_DownArrow)) next = std::min(last, next + 1);
      if (KeyPressed(ImGuiKey_UpArrow)) next = std::max(0, next - 1);
      if (KeyPressed(ImGuiKey_PageDown)) next = std::min(last, next + rows);
      if (KeyPressed(ImGuiKey_PageUp)) next = std::max(0, next - rows);
      if (KeyPressed(ImGuiKey_Home)) next = 0;
      if (KeyPressed(ImGuiKey_End)) next = last;
      if (next != *selection) {
        *selection = next;
        moved = true;
        event = ListEvent::Selected;
      }
    }
    // BeginChild takes the padding when it opens, so the push precedes it and the pop follows
    // EndChild.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(4, 4));
    ImGui::BeginChild(ControlId(id, "").c_str(), size, true);
    // Fixed before the loop: a click below may change state_.focus halfway through a row, and the
    // colour's push and pop must still agree.
    const bool focused = state_.focus == id;
    for (size_t i = 0; i < shown.size(); ++i) {
      ImGui::PushID(int(i));
      const bool selected = int(i) == *selection;
      if (selected && !focused) ImGui::PushStyleColor(ImGuiCol_Header, ImVec4(0.75f, 0.75f, 0.75f, 1.0f));
      // AllowDoubleClick makes the second click answer too. A double click outranks Selected,
      // which the first click reported in an earlier pass if it changed the line.
      if (ImGui::Selectable(shown[i].c_str(), selected, ImGuiSelectableFlags_AllowDoubleClick) && !disabled) {
        const bool twice = ImGui::IsMouseDoubleClicked(0);
        if (*selection != int(i)) event = ListEvent::Selected;
        *selection = int(i);
        if (twice) event = ListEvent::DoubleClicked;
      }
      if (ImGui::IsItemActivated() && !inert_) Focus(id);
      if (selected && !focused) ImGui::PopStyleColor();
      if (selected && (moved || state_.scrollToSelection)) ImGui::SetScrollHereY();
      Note(id, int(i));
      ImGui::PopID();
    }
    if (ImGui::IsWindowHovered() && ImGui::IsMouseClicked(0) && !inert_) Focus(id);
    ImGui::EndChild();
    ImGui::PopStyleVar();
    if (!inert_) state_.scrollToSelection = false;
    Note(id, -1);
    End(disabled);
    return disabled ? ListEvent::None : event;
  }

  bool Trackbar(int id, int* position, int minimum, int maximum, int page, bool vertical) override {
    const bool disabled = Begin();
    const int before = *position;
    std::string label = ControlId(id, "");
    // The value is mirrored going in and coming out: in a range of 0 to 100, position 30 is shown
    // as 70, and a drag to 90 gives position 10. So the minimum sits at the top.
    if (vertical) {
      // ImGui's vertical slider has its maximum at the top.
      int shown = maximum + minimum - *position;
      CentreInColumn(kVerticalBarWidth);
      if (ImGui::VSliderInt(label.c_str(), ImVec2(kVerticalBarWidth, 128), &shown, minimum, maximum, "")) {
        *position = maximum + minimum - shown;
      }
    } else {
      ImGui::SetNextItemWidth(200);
      ImGui::SliderInt(label.c_str(), position, minimum, maximum, "");
    }
    Track(id);
    if (!disabled && !inert_ && state_.focus == id && !ImGui::IsItemActive()) {
      // The clamp below runs without a key too: with the focus, a position of 12 in a range of 0
      // to 10 becomes 10 and counts as a change.
      int next = *position;
      if (KeyPressed(ImGuiKey_UpArrow) || KeyPressed(ImGuiKey_LeftArrow)) --next;
      if (KeyPressed(ImGuiKey_DownArrow) || KeyPressed(ImGuiKey_RightArrow)) ++next;
      if (KeyPressed(ImGuiKey_PageUp)) next -= page;
      if (KeyPressed(ImGuiKey_PageDown)) next += page;
      if (KeyPressed(ImGuiKey_Home)) next = minimum;
      if (KeyPressed(ImGuiKey_End)) next = maximum;
      *position = std::clamp(next, minimum, maximum);
    }
    if (state_.focus == id) {
      ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
      ImGui::GetWindowDrawList()->AddRect(ImVec2(a.x - 2, a.y - 2), ImVec2(b.x + 2, b.y + 2),
                                          IM_COL32(40, 80, 200, 255));
    }
    End(disabled);
    if (disabled) *position = before;
    return *position != before;
  }

  // Only the click is reported; the dialog keeps which button is on, and a click on the one
  // already on answers true as well.
  bool RadioButton(int id, std::string_view label, bool selected) override {
    const bool disabled = Begin();
    bool clicked = ImGui::RadioButton(ControlId(id, label).c_str(), selected);
    Track(id);
    End(disabled);
    return clicked && !disabled;
  }

  bool UpDown(int id, int* value, int minimum, int maximum) override {
    const bool disabled = Begin();
    const int before = *value;
    ImGui::SameLine(0, 2);
    ImGui::PushID(id);
    ImGui::BeginGroup();
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(2, 0));
    ImGui::PushButtonRepeat(true);
    if (ImGui::ArrowButton("up", ImGuiDir_Up)) ++*value;
    Note(id, 0);
    if (ImGui::ArrowButton("down", ImGuiDir_Down)) --*value;
    Note(id, 1);
    ImGui::PopButtonRepeat();
    ImGui::PopStyleVar();
    ImGui::EndGroup();
    ImGui::PopID();
    Note(id, -1);
    End(disabled);
    *value = disabled ? before : std::clamp(*value, minimum, maximum);
    // Compared after the clamp: up at a maximum of 10 gives 11, then 10 again, and no change is
    // reported.
    return *value != before;
  }

  void Picture(int id, const uint8_t* pixels, int width, int height, bool bottomUp, int shownWidth,
               int shownHeight) override {
    const ImVec2 a = ImGui::GetCursorScreenPos();
    const ImVec2 b(a.x + float(shownWidth), a.y + float(shownHeight));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    void* texture = nullptr;
    if (pixels && width > 0 && height > 0) {
      // Source pixels are four bytes, blue first; the fourth is ignored and the picture made
      // opaque. Bytes 10 20 30 in hex become FF302010.
      std::vector<uint32_t> argb(size_t(width) * size_t(height));
      for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + size_t(bottomUp ? height - 1 - y : y) * size_t(width) * 4;
        for (int x = 0; x < width; ++x) {
          const uint8_t* p = row + size_t(x) * 4;
          argb[size_t(y) * size_t(width) + size_t(x)] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        }
      }
      texture = GameWindow::Get().Modal().DialogTexture(id, argb.data(), width, height);
    }
    if (texture)
      draw->AddImage(texture, a, b);
    else
      draw->AddRectFilled(a, b, IM_COL32(128, 128, 128, 255));
    draw->AddRect(a, b, kBlack);
    // The draw list does not move ImGui's cursor; the blank takes the place in the layout and
    // gives Note its rectangle.
    ImGui::Dummy(ImVec2(float(shownWidth), float(shownHeight)));
    Note(id, -1);
  }

  void ColourBox(int id, uint8_t r, uint8_t g, uint8_t b, int width, int height) override {
    const ImVec2 a = ImGui::GetCursorScreenPos();
    const ImVec2 c(a.x + float(width), a.y + float(height));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(a, c, IM_COL32(r, g, b, 255));
    draw->AddRect(a, c, kBlack);
    ImGui::Dummy(ImVec2(float(width), float(height)));
    Note(id, -1);
  }

  // A group box: the frame lies within the group's own place, its top line at the middle of the
  // caption and left open around it, the controls a padding inside.
  void BeginGroup(std::string_view caption) override {
    ImGui::BeginGroup();
    ImGui::Indent(kGroupPadding);
    ImGui::TextUnformatted(Cp932ToUtf8(caption).c_str());
    // The frame can be drawn only once the content's size is known, so the caption's place waits
    // here for EndGroup.
    groups_.push_back({ImGui::GetItemRectMin(), ImGui::GetItemRectMax()});
  }

  void EndGroup() override {
    if (groups_.empty()) return;
    const GroupCaption caption = groups_.back();
    groups_.pop_back();
    // The group reaches a padding right of and below its widest and lowest control.
    const float right = ImGui::GetCurrentWindow()->DC.CursorMaxPos.x + kGroupPadding;
    // Back at the group's left edge, so that the blank spans the full frame: from 100, with the
    // widest control ending at 300, it is 208 wide.
    ImGui::Unindent(kGroupPadding);
    const float left = ImGui::GetCursorScreenPos().x;
    // ImGui already puts its item spacing above the blank, so only the rest of the padding is
    // added: with a spacing of 4, 8 - 4 = 4.
    ImGui::Dummy(ImVec2(std::max(right - left, 1.0f), kGroupPadding - ImGui::GetStyle().ItemSpacing.y));
    ImGui::EndGroup();
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    const float top = std::floor((caption.min.y + caption.max.y) * 0.5f);
    const float gapLeft = caption.min.x - kCaptionGap, gapRight = caption.max.x + kCaptionGap;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // Lines along pixel centres, so each is one pixel wide.
    const float x0 = a.x + 0.5f, x1 = b.x - 0.5f, y0 = top + 0.5f, y1 = b.y - 0.5f;
    draw->AddLine(ImVec2(x0, y0), ImVec2(gapLeft, y0), kGroupLine);
    draw->AddLine(ImVec2(gapRight, y0), ImVec2(x1, y0), kGroupLine);
    draw->AddLine(ImVec2(x1, y0), ImVec2(x1, y1), kGroupLine);
    draw->AddLine(ImVec2(x1, y1), ImVec2(x0, y1), kGroupLine);
    draw->AddLine(ImVec2(x0, y1), ImVec2(x0, y0), kGroupLine);
    if (!inert_)
      GameWindow::Get().Modal().NoteDialogGroup(
          Rect{int(a.x), int(top), int(b.x), int(b.y)},
          Rect{int(caption.min.x), int(caption.min.y), int(caption.max.x), int(caption.max.y)}, int(gapLeft),
          int(gapRight));
  }

  void DisableNext() override { disableNext_ = true; }
  // Answers from the start of the pass, so the reply is the same before and after a control takes
  // the focus in it.
  bool HasFocus(int id) const override { return focusAtStart_ == id; }
  void SetFocus(int id) override {
    if (inert_) return;
    // An edit field left active would claim the focus back when next drawn, so it has to let go
    // first.
    if (state_.focus != id && ImGui::GetActiveID() != 0) ImGui::ClearActiveID();
    state_.focus = id;
    // Served by an EditText with this id, in this pass if it is still to be drawn, else in the
    // next.
    state_.focusRequest = id;
  }

 private:
  // ImGui's id of a control: its label as shown, made unique by the control's id.
  static std::string ControlId(int id, std::string_view label) {
    // ImGui hides what follows ## but counts it in the id, so two buttons with one caption stay
    // apart: the one with id 5 ends in ##control5.
    return MenuLabelUtf8(std::string(label)) + "##control" + std::to_string(id);
  }
  // Starts a control: greyed when the dialog disabled it or the controls are inert.
  bool Begin() {
    const bool disabled = disableNext_ || inert_;
    disableNext_ = false;
    ImGui::BeginDisabled(disabled);
    return disabled;
  }
  void End(bool) { ImGui::EndDisabled(); }
  void Focus(int id) {
    state_.focus = id;
    state_.focusRequest = 0;
  }
  // A control the pointer activated takes the focus; its rectangle is noted for tests.
  void Track(int id) {
    if (ImGui::IsItemActivated() && !inert_) Focus(id);
    Note(id, -1);
  }
  void Note(int id, int part) const { NoteRect(id, part, ImGui::GetItemRectMin(), ImGui::GetItemRectMax()); }
  void NoteRect(int id, int part, ImVec2 a, ImVec2 b) const {
    // The dialog behind a box must not mix its rectangles with those of the box in front.
    if (inert_) return;
    GameWindow::Get().Modal().NoteDialogRect(id, part, a.x, a.y, b.x, b.y);
  }
  // Inside a column of a given width, moves the cursor so that an item this wide is centred.
  void CentreInColumn(float itemWidth) {
    if (columns_.empty() || columns_.back().width <= 0) return;
    const Column& column = columns_.back();
    // In a column 100 wide an item of 24 starts 38 from the left; one wider than the column starts
    // at its left edge.
    ImGui::SetCursorPosX(column.left + std::max(0.0f, (column.width - itemWidth) * 0.5f));
  }

  static constexpr float kVerticalBarWidth = 24.0f;
  struct Column {
    float left;  // window-relative, as ImGui's cursor positions
    float width;
  };
  struct GroupCaption {
    ImVec2 min, max;
  };
  std::vector<Column> columns_;
  std::vector<GroupCaption> groups_;

  const Dialog& dialog_;
  HostState& state_;
  bool inert_;
  int focusAtStart_;
  bool enter_ = false;
  bool escape_ = false;
  bool disableNext_ = false;
  bool cancelDrawn_ = false;
};

class DialogBody : public ModalBody {
 public:
  explicit DialogBody(Dialog& dialog) : dialog_(dialog) {}

  bool Frame() override {
    GameWindow::Get().Modal().ClearDialogRects();
    bool open = true;
    Begin(&open);
    ImGuiControls controls(dialog_, state_, false, closeRequested_);
    dialog_.Draw(controls);
    // Escape and the close box with no cancel button drawn close the dialog.
    if (!dialog_.Ended() && controls.EscapePressed() && !controls.CancelDrawn()) dialog_.End(dialog_.CloseResult());
    // Cleared once the controls have had it, so a click on the close box counts as Escape for one
    // pass.
    closeRequested_ = false;
    ImGui::End();
    // The close box presses the cancel button in the next pass.
    if (!open && !dialog_.Ended()) closeRequested_ = true;
    return dialog_.Ended();
  }

  bool AfterFrame() override {
    if (!dialog_.Ended()) dialog_.AfterPass();
    return dialog_.Ended();
  }

  void DrawBehind() override {
    Begin(nullptr);
    ImGuiControls controls(dialog_, state_, true);
    dialog_.Draw(controls);
    ImGui::End();
  }

  void Abandon() override {
    // A result the dialog already ended with is kept.
    if (!dialog_.Ended()) dialog_.End(dialog_.CloseResult());
  }

 private:
  // A null open means the inert pass: no close box, and the focus is not claimed. The live pass
  // claims it only with no popup open, since focusing the dialog would close a combo box's list.
  void Begin(bool* open) {
    ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f), ImGuiCond_Appearing,
                            ImVec2(0.5f, 0.5f));
    if (first_) ImGui::SetNextWindowFocus();
    first_ = false;
    // The title may change; the window stays the same.
    std::string title = Cp932ToUtf8(dialog_.Title()) + "###dialog" + std::to_string(dialog_.ResourceId());
    ImGui::Begin(title.c_str(), open,
                 ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
    // Back from a nested box: the dialog is the window with the keyboard again.
    if (open && !ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) &&
        !ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel))
      ImGui::SetWindowFocus();
  }

  Dialog& dialog_;
  HostState state_;
  bool first_ = true;
  bool closeRequested_ = false;
};

class WindowHost : public DialogHost {
 public:
  int Run(Dialog& dialog) override {
    // Both run even without a window to draw in; the dialog then answers its close result.
    dialog.Restart();
    dialog.Init();
    GameWindow& window = GameWindow::Get();
    if (!window.Screen().Exists() || !window.Screen().HasRenderer()) return dialog.CloseResult();
    DialogBody body(dialog);
    window.Modal().RunModal(body);
    window.Modal().ClearDialogRects();
    // Covers a loop that returns before the dialog has ended.
    return dialog.Ended() ? dialog.Result() : dialog.CloseResult();
  }
};

}  // namespace

DialogHost* WindowDialogHost() {
  // Built at the first call and kept until the program exits; callers must not delete it.
  static WindowHost host;
  return &host;
}
