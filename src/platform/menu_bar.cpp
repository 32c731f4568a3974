#include "platform/menu_bar.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <string>

#include "platform/imgui_renderer.h"
#include "platform/imgui_setup.h"
#include "platform/window_presenter.h"

namespace {

Rect LastItemRect() {
  ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
  return Rect{int(a.x), int(a.y), int(b.x), int(b.y)};
}

}  // namespace

void MenuBar::SetMenu(Menu* menu) {
  menu_ = menu;
  screen_.SetBarRows(menu ? height_ : 0);
  screen_.RequestFrame();
}

void MenuBar::DrawMenuBar() { screen_.RequestFrame(); }

void MenuBar::Open(Menu* menu) {
  menu_ = menu;
  height_ = int(kWindowFontSize + ImGui::GetStyle().FramePadding.y * 2.0f);
}

void MenuBar::Close() {
  itemRects_.clear();
  titleRects_.clear();
  separatorRects_.clear();
  menu_ = nullptr;
}

bool MenuBar::Accelerate(int keyCode, bool ctrl, bool alt, uint32_t* command) const {
  if (keyCode == 0x9C) keyCode = 0x1C;  // either Enter
  for (const Accelerator& a : accelerators_) {
    if (a.keyCode == keyCode && a.ctrl == ctrl && a.alt == alt) {
      *command = a.command;
      return true;
    }
  }
  return false;
}

std::vector<uint32_t> MenuBar::Draw(bool enabled) {
  std::vector<uint32_t> chosen;
  if (menu_ && ImGui::BeginMainMenuBar()) {
    DrawEntries(menu_->Entries(), enabled, 0, &chosen);
    ImGui::EndMainMenuBar();
  }
  closeMenus_ = false;
  return chosen;
}

void MenuBar::NoteFrame() {
  popupOpen_ = ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
}

void MenuBar::DrawEntries(std::vector<MenuEntry>& entries, bool enabled, int depth, std::vector<uint32_t>* chosen) {
  size_t position = 0;
  uint32_t previousId = 0;
  for (MenuEntry& e : entries) {
    std::string label = MenuLabelUtf8(e.label) + "##" + std::to_string(e.id) + "_" + std::to_string(position);
    switch (e.kind) {
      case MenuEntry::kSeparator: Separator(previousId); break;
      case MenuEntry::kPopup: {
        bool open = depth == 0 ? BeginBarMenu(label, position, enabled && e.enabled)
                               : ImGui::BeginMenu(label.c_str(), enabled && e.enabled);
        if (open && depth == 0 && closeMenus_) ImGui::CloseCurrentPopup();
        if (open) {
          DrawEntries(e.children, enabled, depth + 1, chosen);
          ImGui::EndMenu();
        }
        break;
      }
      case MenuEntry::kItem: {
        bool clicked = ImGui::MenuItem(label.c_str(), nullptr, e.checked, enabled && e.enabled);
        itemRects_[e.id] = LastItemRect();
        if (clicked) chosen->push_back(e.id);
        break;
      }
    }
    previousId = e.id;
    ++position;
  }
}

// A line with room above and below it: ImGui's own separator touches the highlight of the item
// over it.
void MenuBar::Separator(uint32_t afterId) {
  constexpr float kRoom = 5.0f;
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(1, kRoom));  // the line spans the menu, whatever its width
  ImGuiWindow* popup = ImGui::GetCurrentWindow();
  const float left = popup->Pos.x + ImGui::GetStyle().WindowPadding.x * 0.5f;
  const float right = popup->Pos.x + popup->Size.x - ImGui::GetStyle().WindowPadding.x * 0.5f;
  const float y = std::floor(at.y + kRoom * 0.5f);
  ImGui::GetWindowDrawList()->AddLine(ImVec2(left, y + 0.5f), ImVec2(right, y + 0.5f),
                                      ImGui::GetColorU32(ImGuiCol_Separator));
  separatorRects_[afterId] = Rect{int(left), int(y), int(right), int(y) + 1};
}

// A menu of the bar. ImGui takes a click on the title of an open menu as the second click that
// closes it, even when the menu opened only because the pointer passed over the title while
// another was open; as on a desktop's menu bar, that click keeps it open instead.
bool MenuBar::BeginBarMenu(const std::string& label, size_t position, bool enabled) {
  ImGuiIO& io = ImGui::GetIO();
  const bool wasOpen = ImGui::IsPopupOpen(label.c_str());
  const bool clicked = io.MouseClicked[0] && OverTitle(position);
  const bool keep = clicked && wasOpen && int(position) == hoverOpenedTitle_;
  if (keep) io.MouseClicked[0] = false;
  bool open = ImGui::BeginMenu(label.c_str(), enabled);
  if (keep) io.MouseClicked[0] = true;
  // An open menu's title is the item before its popup: its place is kept from when it was closed.
  if (!open) titleRects_[position] = LastItemRect();
  // ImGui may open a menu one frame after it is asked to.
  const bool nowOpen = open || ImGui::IsPopupOpen(label.c_str());
  if (clicked)
    hoverOpenedTitle_ = -1;
  else if (nowOpen && !wasOpen)
    hoverOpenedTitle_ = int(position);
  return open;
}

// Whether the pointer is over a title of the bar, where it was last drawn.
bool MenuBar::OverTitle(size_t position) const {
  auto it = titleRects_.find(position);
  if (it == titleRects_.end()) return false;
  const Rect& r = it->second;
  return ImGui::IsMouseHoveringRect(ImVec2(float(r.left), float(r.top)), ImVec2(float(r.right), float(r.bottom)),
                                    false);
}

bool MenuBar::StripShowsBar(const ImDrawData* data, const SDL_Rect& picture) {
  return cache_ && Shown() && !screen_.IsFullScreen() && picture.y == height_ && picture.w == screen_.ClientWidth() &&
         DrawDataKey(data, StripRows(), &drawKey_);
}

bool MenuBar::DrawStrip(const ImDrawData* data, bool pictureTopChanged, ImGuiSdlRenderer& imguiRenderer) {
  SDL_Renderer* renderer = screen_.Renderer();
  const int clientWidth = screen_.ClientWidth();
  if (!strip_ || stripWidth_ != clientWidth) {
    ForgetStrip();
    strip_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, clientWidth, StripRows());
    if (!strip_) return false;
    SDL_SetTextureBlendMode(strip_, SDL_BLENDMODE_NONE);
    stripWidth_ = clientWidth;
  }
  if (pictureTopChanged || drawKey_ != stripKey_) {
    // The same drawing as into the window, into the strip.
    SDL_Texture* target = SDL_GetRenderTarget(renderer);
    if (SDL_SetRenderTarget(renderer, strip_) != 0) return false;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_Rect top{0, 0, clientWidth, 1}, under{0, height_, clientWidth, 1};
    SDL_RenderCopy(renderer, screen_.Picture(), &top, &under);
    imguiRenderer.Render(data);
    SDL_SetRenderTarget(renderer, target);
    stripKey_.swap(drawKey_);
  }
  SDL_Rect area{0, 0, clientWidth, StripRows()};
  return SDL_RenderCopy(renderer, strip_, nullptr, &area) == 0;
}

void MenuBar::ForgetStrip() {
  if (strip_) SDL_DestroyTexture(strip_);
  strip_ = nullptr;
  stripKey_.clear();
}
