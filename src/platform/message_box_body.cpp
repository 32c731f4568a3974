/*
 * Turns message box flags and CP932 text into a box that ImGui draws and the player answers. The
 * constructor fixes the text, the buttons and the default one; Frame then redraws everything and
 * reads clicks, then keys. All ways of answering meet in answer_, where 0 means still open, so
 * Frame and Close report true once it is set. Interrupt and Abandon set it without the player.
 */
#include "platform/message_box_body.h"

#include <SDL.h>
#include <imgui.h>

#include <cmath>

#include "platform/cp932.h"
#include "platform/message_box.h"
#include "platform/shown_characters.h"

namespace {

// Rounds outwards, so a partly covered pixel counts: 10.4 to 105.6 becomes 10 to 106.
Rect OuterRect(ImVec2 min, ImVec2 max) {
  return Rect{int32_t(std::floor(min.x)), int32_t(std::floor(min.y)), int32_t(std::ceil(max.x)),
              int32_t(std::ceil(max.y))};
}

}  // namespace

// The order here is the drawing order, and DefaultButtonIndex counts along it. Labels are string
// literals, so copied buttons keep valid pointers.
std::vector<MessageBoxButton> MessageBoxButtons(unsigned flags) {
  const MessageBoxButton ok{u8"OK", IDOK, SDL_SCANCODE_UNKNOWN};
  const MessageBoxButton cancel{u8"キャンセル", IDCANCEL, SDL_SCANCODE_UNKNOWN};
  const MessageBoxButton abort{u8"中止(A)", IDABORT, SDL_SCANCODE_A};
  const MessageBoxButton retry{u8"再試行(R)", IDRETRY, SDL_SCANCODE_R};
  const MessageBoxButton ignore{u8"無視(I)", IDIGNORE, SDL_SCANCODE_I};
  const MessageBoxButton yes{u8"はい(Y)", IDYES, SDL_SCANCODE_Y};
  const MessageBoxButton no{u8"いいえ(N)", IDNO, SDL_SCANCODE_N};
  for (const MessageBoxButton* b : {&ok, &cancel, &abort, &retry, &ignore, &yes, &no}) NoteShownUtf8(b->label);
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {ok, cancel};
    case MB_ABORTRETRYIGNORE: return {abort, retry, ignore};
    case MB_YESNOCANCEL: return {yes, no, cancel};
    case MB_YESNO: return {yes, no};
    case MB_RETRYCANCEL: return {retry, cancel};
    default: return {ok};
  }
}

// With MB_YESNO and MB_DEFBUTTON3, i is 2 but count is 2, so the first button, Yes, is the
// default.
size_t DefaultButtonIndex(unsigned flags, size_t count) {
  size_t i = (flags & MB_DEFMASK) == MB_DEFBUTTON2 ? 1 : (flags & MB_DEFMASK) == MB_DEFBUTTON3 ? 2 : 0;
  return i < count ? i : 0;
}

std::string MessageBoxTextUtf8(std::string_view cp932) {
  std::string text = Cp932ToUtf8(cp932);
  std::string out;
  // Only a CR directly before an LF is dropped; a lone CR stays.
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

MessageBoxBody::MessageBoxBody(std::string_view text, std::string_view caption, unsigned flags, Placement placement)
    : text_(MessageBoxTextUtf8(text)),
      caption_(Cp932ToUtf8(caption)),
      flags_(flags),
      placement_(placement),
      buttons_(MessageBoxButtons(flags)),
      default_(DefaultButtonIndex(flags, buttons_.size())) {}

bool MessageBoxBody::Frame() {
  ImGuiIO& io = ImGui::GetIO();
  ImGuiWindowFlags windowFlags = ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize |
                                 ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                                 ImGuiWindowFlags_NoMove;
  const bool fills = placement_ == Placement::kFillsWindow;
  if (fills) {
    ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always);
    windowFlags |= ImGuiWindowFlags_NoTitleBar;
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  } else {
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
  }
  ImGui::SetNextWindowFocus();
  // ImGui hides what follows "##", so the suffix serves the window's identity and a box without
  // caption shows a blank title.
  std::string title = (caption_.empty() ? std::string(" ") : caption_) + "##messagebox";
  ImGui::Begin(title.c_str(), nullptr, windowFlags);
  // Begin has already read the rounding; popping here balances the push made for the filling
  // placement only.
  if (fills) ImGui::PopStyleVar();
  DrawIcon();
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 520.0f);
  ImGui::TextUnformatted(text_.c_str());
  ImGui::PopTextWrapPos();
  ImGui::Dummy(ImVec2(0, 6));
  // Three buttons take 96 * 3 + 8 * 2 = 304 pixels; with 400 available the row moves right by 48.
  float width = 96.0f * float(buttons_.size()) + 8.0f * float(buttons_.size() - 1);
  float avail = ImGui::GetContentRegionAvail().x;
  if (avail > width) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (avail - width) * 0.5f);
  buttonRects_.clear();
  for (size_t i = 0; i < buttons_.size(); ++i) {
    if (i) ImGui::SameLine(0, 8);
    bool isDefault = i == default_;
    if (isDefault) ImGui::PushStyleColor(ImGuiCol_Border, ImVec4(0.1f, 0.3f, 0.9f, 1.0f));
    if (isDefault) ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2.0f);
    // No early return on a click: the style pops and End below must still run.
    if (ImGui::Button(buttons_[i].label, ImVec2(96, 0))) answer_ = buttons_[i].answer;
    buttonRects_.push_back(OuterRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax()));
    if (isDefault) {
      ImGui::PopStyleVar();
      ImGui::PopStyleColor();
    }
  }
  // Read before End, while the box is still ImGui's current window.
  const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
  boxRect_ = OuterRect(at, ImVec2(at.x + size.x, at.y + size.y));
  ImGui::End();
  // A click in this frame wins over a key.
  if (answer_ == 0) Keys();
  return answer_ != 0;
}

void MessageBoxBody::Abandon() { answer_ = DefaultMessageBoxAnswer(flags_); }

void MessageBoxBody::Interrupt() {
  // Later matches overwrite earlier ones: Yes, No, Cancel ends at Cancel, and Yes, No at No.
  answer_ = buttons_.back().answer;
  for (const MessageBoxButton& b : buttons_)
    if (b.answer == IDCANCEL || b.answer == IDNO) answer_ = b.answer;
}

bool MessageBoxBody::Close() {
  if (answer_ == 0) answer_ = EscapeAnswer();
  return answer_ != 0;
}

// Cancel where the box has it; a box with OK alone is answered OK.
int MessageBoxBody::EscapeAnswer() const {
  for (const MessageBoxButton& b : buttons_)
    if (b.answer == IDCANCEL) return IDCANCEL;
  // 0 leaves the box open: a Yes/No box has no answer for Escape.
  return (flags_ & MB_TYPEMASK) == MB_OK ? IDOK : 0;
}

// The false arguments ignore key repeat, so holding a key down counts once. Mnemonics are passed
// as raw SDL scancodes, so the ImGui key array must be indexed by scancode.
void MessageBoxBody::Keys() {
  if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
      ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false)) {
    answer_ = buttons_[default_].answer;
    return;
  }
  if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
    answer_ = EscapeAnswer();
    return;
  }
  for (const MessageBoxButton& b : buttons_)
    if (b.mnemonic != SDL_SCANCODE_UNKNOWN && ImGui::IsKeyPressed(b.mnemonic, false)) answer_ = b.answer;
}

void MessageBoxBody::DrawIcon() {
  unsigned icon = flags_ & MB_ICONMASK;
  if (icon == 0) return;
  const char* mark = icon == MB_ICONERROR ? "x" : icon == MB_ICONQUESTION ? "?" : icon == MB_ICONWARNING ? "!" : "i";
  ImU32 colour = icon == MB_ICONERROR     ? IM_COL32(200, 40, 40, 255)
                 : icon == MB_ICONWARNING ? IM_COL32(220, 170, 20, 255)
                                          : IM_COL32(40, 90, 200, 255);
  ImVec2 p = ImGui::GetCursorScreenPos();
  const float r = 14.0f;
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->AddCircleFilled(ImVec2(p.x + r, p.y + r), r, colour);
  ImVec2 size = ImGui::CalcTextSize(mark);
  draw->AddText(ImVec2(p.x + r - size.x * 0.5f, p.y + r - size.y * 0.5f), IM_COL32_WHITE, mark);
  // Draw list calls do not move the cursor; this reserves the circle's 28x28 pixels so that the
  // text starts beside it.
  ImGui::Dummy(ImVec2(2 * r, 2 * r));
  ImGui::SameLine(0, 12);
}
