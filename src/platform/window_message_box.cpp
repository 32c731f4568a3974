// Message boxes drawn in the game window with ImGui, or SDL's own box while the window cannot draw.
#include <SDL.h>
#include <imgui.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/game_window.h"
#include "platform/message_box.h"
#include "platform/shown_characters.h"

namespace {

// Both boxes are built from these: the ImGui one reads all three fields, the SDL one only label
// and answer, so mnemonic has no effect there.
struct BoxButton {
  const char* label;  // UTF-8
  int answer;
  SDL_Scancode mnemonic;
};

// The order is both the order on screen and the one DefaultIndex counts in. An unlisted type gives
// OK alone, so the result is never empty; buttons_.size() - 1 and buttons_.back() rely on that.
std::vector<BoxButton> ButtonsOf(unsigned flags) {
  const BoxButton ok{u8"OK", IDOK, SDL_SCANCODE_UNKNOWN};
  const BoxButton cancel{u8"キャンセル", IDCANCEL, SDL_SCANCODE_UNKNOWN};
  const BoxButton abort{u8"中止(A)", IDABORT, SDL_SCANCODE_A};
  const BoxButton retry{u8"再試行(R)", IDRETRY, SDL_SCANCODE_R};
  const BoxButton ignore{u8"無視(I)", IDIGNORE, SDL_SCANCODE_I};
  const BoxButton yes{u8"はい(Y)", IDYES, SDL_SCANCODE_Y};
  const BoxButton no{u8"いいえ(N)", IDNO, SDL_SCANCODE_N};
  for (const BoxButton* b : {&ok, &cancel, &abort, &retry, &ignore, &yes, &no}) NoteShownUtf8(b->label);
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {ok, cancel};
    case MB_ABORTRETRYIGNORE: return {abort, retry, ignore};
    case MB_YESNOCANCEL: return {yes, no, cancel};
    case MB_YESNO: return {yes, no};
    case MB_RETRYCANCEL: return {retry, cancel};
    default: return {ok};
  }
}

// MB_DEFBUTTON3 on a two-button MB_YESNO gives i = 2, not below count 2, so the first button is
// the default; without the check buttons_[default_] would read past the end.
size_t DefaultIndex(unsigned flags, size_t count) {
  size_t i = (flags & MB_DEFMASK) == MB_DEFBUTTON2 ? 1 : (flags & MB_DEFMASK) == MB_DEFBUTTON3 ? 2 : 0;
  return i < count ? i : 0;
}

// A CR goes only when an LF follows it: "a\r\nb" becomes "a\nb" and a lone CR stays. Scanning
// bytes after the conversion works because UTF-8 never uses CR or LF values inside a longer
// character.
std::string BoxText(std::string_view cp932) {
  std::string text = Cp932ToUtf8(cp932);
  std::string out;
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

// answer_ carries the whole outcome: 0 while the box is open, a button's ID once a click, a key,
// Abandon or Interrupt settles it. Frame draws the box again on each call and returns true when
// answer_ is no longer 0.
class MessageBoxBody : public ModalBody {
 public:
  MessageBoxBody(std::string_view text, std::string_view caption, unsigned flags)
      : text_(BoxText(text)),
        caption_(Cp932ToUtf8(caption)),
        flags_(flags),
        buttons_(ButtonsOf(flags)),
        default_(DefaultIndex(flags, buttons_.size())) {}

  int Answer() const { return answer_; }

  bool Frame() override {
    ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowFocus();
    // ImGui hides what follows ## but identifies the window by the whole string; a lone space
    // keeps the visible title from being empty.
    std::string title = (caption_.empty() ? std::string(" ") : caption_) + "##messagebox";
    ImGui::Begin(title.c_str(), nullptr,
                 ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_AlwaysAutoResize |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove);
    DrawIcon();
    // Measured after DrawIcon has moved the cursor, so the text gets 520 units of width with or
    // without an icon.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 520.0f);
    ImGui::TextUnformatted(text_.c_str());
    ImGui::PopTextWrapPos();
    ImGui::Dummy(ImVec2(0, 6));
    // Must match the sizes used in the loop: three buttons take 3 * 96 + 2 * 8 = 304, and with 400
    // available the row moves right by 48.
    float width = 96.0f * float(buttons_.size()) + 8.0f * float(buttons_.size() - 1);
    float avail = ImGui::GetContentRegionAvail().x;
    if (avail > width) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (avail - width) * 0.5f);
    for (size_t i = 0; i < buttons_.size(); ++i) {
      if (i) ImGui::SameLine(0, 8);
      bool isDefault = i == default_;
      if (isDefault) ImGui::PushStyleColor(ImGuiCol_Border, ImVec4(0.1f, 0.3f, 0.9f, 1.0f));
      if (isDefault) ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2.0f);
      if (ImGui::Button(buttons_[i].label, ImVec2(96, 0))) answer_ = buttons_[i].answer;
      if (isDefault) {
        ImGui::PopStyleVar();
        ImGui::PopStyleColor();
      }
    }
    ImGui::End();
    if (answer_ == 0) Keys();
    return answer_ != 0;
  }

  void Abandon() override { answer_ = DefaultMessageBoxAnswer(flags_); }
  // Cancel, or No, or the only button: never the answer that goes ahead.
  void Interrupt() override {
    answer_ = buttons_.back().answer;
    for (const BoxButton& b : buttons_)
      if (b.answer == IDCANCEL || b.answer == IDNO) answer_ = b.answer;
  }

 private:
  void Keys() {
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
        ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false)) {
      answer_ = buttons_[default_].answer;
      return;
    }
    // Escape needs a Cancel button or a plain OK box; on MB_YESNO answer_ stays 0 and the box
    // stays open.
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
      for (const BoxButton& b : buttons_)
        if (b.answer == IDCANCEL) answer_ = IDCANCEL;
      if ((flags_ & MB_TYPEMASK) == MB_OK) answer_ = IDOK;
      return;
    }
    // Scancodes go in directly, without GetKeyIndex, so this relies on ImGui's key state being
    // indexed by SDL scancode.
    for (const BoxButton& b : buttons_)
      if (b.mnemonic != SDL_SCANCODE_UNKNOWN && ImGui::IsKeyPressed(b.mnemonic, false)) answer_ = b.answer;
  }

  void DrawIcon() {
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
    // Draw list calls do not move the layout cursor, so this reserves the 28 x 28 circle and
    // SameLine puts the text 12 to its right.
    ImGui::Dummy(ImVec2(2 * r, 2 * r));
    ImGui::SameLine(0, 12);
  }

  std::string text_;
  std::string caption_;
  unsigned flags_;
  // Declared before default_ because members are initialised in this order and default_ needs
  // buttons_.size().
  std::vector<BoxButton> buttons_;
  size_t default_;
  int answer_ = 0;
};

bool DriverCanShowBoxes() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) driver = SDL_getenv("SDL_VIDEODRIVER");
  return !driver || (std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0);
}

int SdlBox(std::string_view text, std::string_view caption, unsigned flags) {
  if (!DriverCanShowBoxes()) return WriteMessageBoxToStderr(text, caption, flags);
  std::vector<BoxButton> buttons = ButtonsOf(flags);
  size_t def = DefaultIndex(flags, buttons.size());
  std::vector<SDL_MessageBoxButtonData> data;
  for (size_t i = 0; i < buttons.size(); ++i) {
    Uint32 f = i == def ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
    if (buttons[i].answer == IDCANCEL) f |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    data.push_back({f, buttons[i].answer, buttons[i].label});
  }
  // The box below only points into t, c and data, so they must live until SDL_ShowMessageBox
  // returns.
  std::string t = BoxText(text), c = Cp932ToUtf8(caption);
  unsigned icon = flags & MB_ICONMASK;
  Uint32 boxFlags = icon == MB_ICONERROR     ? SDL_MESSAGEBOX_ERROR
                    : icon == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                             : SDL_MESSAGEBOX_INFORMATION;
  SDL_MessageBoxData box{boxFlags, nullptr, c.c_str(), t.c_str(), int(data.size()), data.data(), nullptr};
  int answer = 0;
  // The button IDs are the answers themselves; SDL gives -1 when the box closes without a button,
  // and that goes to stderr like a failure.
  if (SDL_ShowMessageBox(&box, &answer) != 0 || answer <= 0) return WriteMessageBoxToStderr(text, caption, flags);
  return answer;
}

int WindowBox(std::string_view text, std::string_view caption, unsigned flags) {
  GameWindow& window = GameWindow::Get();
  if (!window.Exists() || !window.HasRenderer()) return SdlBox(text, caption, flags);
  MessageBoxBody body(text, caption, flags);
  window.RunModal(body);
  // A body still at 0 after RunModal gets the default answer for its flags.
  return body.Answer() ? body.Answer() : DefaultMessageBoxAnswer(flags);
}

}  // namespace

void InstallWindowMessageBoxes() { SetMessageBoxPresenter(WindowBox); }
