// The game window's dialog host: a dialog's controls drawn with ImGui in the nested loop.
#include <imgui.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/dialog_host.h"
#include "platform/game_window.h"
#include "platform/sjis.h"

namespace {

class ImGuiControls : public DialogControls {
 public:
  void Text(std::string_view text) override { ImGui::TextUnformatted(Cp932ToUtf8(text).c_str()); }
  bool Button(int id, std::string_view label) override {
    return ImGui::Button(Label(id, label).c_str(), ImVec2(88, 0));
  }
  bool ComboBox(int id, const std::vector<std::string>& items, int* selection) override {
    std::string preview =
        *selection >= 0 && size_t(*selection) < items.size() ? Cp932ToUtf8(items[size_t(*selection)]) : "";
    bool changed = false;
    ImGui::SetNextItemWidth(320);
    if (ImGui::BeginCombo(Label(id, "").c_str(), preview.c_str())) {
      for (size_t i = 0; i < items.size(); ++i) {
        std::string item = Cp932ToUtf8(items[i]) + "##" + std::to_string(i);
        if (ImGui::Selectable(item.c_str(), int(i) == *selection)) {
          *selection = int(i);
          changed = true;
        }
      }
      ImGui::EndCombo();
    }
    return changed;
  }
  bool CheckBox(int id, std::string_view label, bool* value) override {
    return ImGui::Checkbox(Label(id, label).c_str(), value);
  }
  bool Slider(int id, int* value, int minimum, int maximum) override {
    ImGui::SetNextItemWidth(240);
    return ImGui::SliderInt(Label(id, "").c_str(), value, minimum, maximum);
  }
  bool EditText(int id, std::string* text, size_t maxBytes) override {
    char buffer[1024];
    std::string utf8 = Cp932ToUtf8(*text);
    std::strncpy(buffer, utf8.c_str(), sizeof buffer - 1);
    buffer[sizeof buffer - 1] = 0;
    ImGui::SetNextItemWidth(240);
    if (!ImGui::InputText(Label(id, "").c_str(), buffer, sizeof buffer)) return false;
    *text = std::string(SjisTruncate(Utf8ToCp932(buffer), maxBytes));
    return true;
  }
  void SameLine() override { ImGui::SameLine(); }

 private:
  static std::string Label(int id, std::string_view label) {
    return MenuLabelUtf8(std::string(label)) + "##control" + std::to_string(id);
  }
};

class DialogBody : public ModalBody {
 public:
  explicit DialogBody(Dialog& dialog) : dialog_(dialog), title_(Cp932ToUtf8(dialog.Title())) {}
  bool Frame() override {
    ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f), ImGuiCond_Appearing,
                            ImVec2(0.5f, 0.5f));
    bool open = true;
    std::string title = title_ + "##dialog" + std::to_string(dialog_.ResourceId());
    ImGui::Begin(title.c_str(), &open,
                 ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
    ImGuiControls controls;
    dialog_.Draw(controls);
    ImGui::End();
    if (!open && !dialog_.Ended()) dialog_.End(dialog_.CloseResult());
    return dialog_.Ended();
  }
  void Abandon() override {
    if (!dialog_.Ended()) dialog_.End(dialog_.CloseResult());
  }

 private:
  Dialog& dialog_;
  std::string title_;
};

class WindowHost : public DialogHost {
 public:
  int Run(Dialog& dialog) override {
    dialog.Restart();
    dialog.Init();
    GameWindow& window = GameWindow::Get();
    if (!window.Exists() || !window.HasRenderer()) return dialog.CloseResult();
    DialogBody body(dialog);
    window.RunModal(body);
    return dialog.Ended() ? dialog.Result() : dialog.CloseResult();
  }
};

}  // namespace

DialogHost* WindowDialogHost() {
  static WindowHost host;
  return &host;
}
