/*
 * Fills in by hand what ImGui needs from its platform: key map, style, font, output size and time
 * step. CreateWindowImGui comes first, since BeginWindowImGuiFrame works on whichever context is
 * current.
 */
#include "platform/imgui_setup.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <utility>

#include "platform/clock.h"
#include "platform/imgui_font.h"

ImGuiContext* CreateWindowImGui(const std::vector<char32_t>& characters) {
  IMGUI_CHECKVERSION();
  ImGuiContext* context = ImGui::CreateContext();
  ImGui::SetCurrentContext(context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.BackendPlatformName = "soranagi03";
  io.BackendRendererName = "soranagi03-sdlrenderer";
  // Lets ImGui emit draw commands with a vertex offset, so lists with 16-bit indices can pass 64K
  // vertices. The renderer has to add that offset.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  static constexpr std::pair<ImGuiKey_, SDL_Scancode> keys[] = {
      {ImGuiKey_Tab, SDL_SCANCODE_TAB},
      {ImGuiKey_LeftArrow, SDL_SCANCODE_LEFT},
      {ImGuiKey_RightArrow, SDL_SCANCODE_RIGHT},
      {ImGuiKey_UpArrow, SDL_SCANCODE_UP},
      {ImGuiKey_DownArrow, SDL_SCANCODE_DOWN},
      {ImGuiKey_PageUp, SDL_SCANCODE_PAGEUP},
      {ImGuiKey_PageDown, SDL_SCANCODE_PAGEDOWN},
      {ImGuiKey_Home, SDL_SCANCODE_HOME},
      {ImGuiKey_End, SDL_SCANCODE_END},
      {ImGuiKey_Insert, SDL_SCANCODE_INSERT},
      {ImGuiKey_Delete, SDL_SCANCODE_DELETE},
      {ImGuiKey_Backspace, SDL_SCANCODE_BACKSPACE},
      {ImGuiKey_Space, SDL_SCANCODE_SPACE},
      {ImGuiKey_Enter, SDL_SCANCODE_RETURN},
      {ImGuiKey_Escape, SDL_SCANCODE_ESCAPE},
      {ImGuiKey_KeyPadEnter, SDL_SCANCODE_KP_ENTER},
      {ImGuiKey_A, SDL_SCANCODE_A},
      {ImGuiKey_C, SDL_SCANCODE_C},
      {ImGuiKey_V, SDL_SCANCODE_V},
      {ImGuiKey_X, SDL_SCANCODE_X},
      {ImGuiKey_Y, SDL_SCANCODE_Y},
      {ImGuiKey_Z, SDL_SCANCODE_Z},
  };
  // Keys outside the table stay unmapped, so ImGui's own shortcuts and navigation do not see them.
  for (auto [key, scancode] : keys) io.KeyMap[key] = scancode;
  ImGui::StyleColorsLight();
  ImGuiStyle& style = ImGui::GetStyle();
  // Menus and a combo box's list hide what lies under them.
  style.Colors[ImGuiCol_PopupBg].w = 1.0f;
  style.WindowRounding = 2.0f;
  style.FrameRounding = 2.0f;
  BuildImGuiFont(kWindowFontSize, characters);
  return context;
}

void BeginWindowImGuiFrame(int width, int height, uint32_t* lastMs) {
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(float(width), float(height));
  const uint32_t now = TimeGetTime();
  // The unsigned difference survives a wrap of the millisecond counter: from 0xFFFFFFF0 to 0x10 is
  // 32 ms, or 0.032 s.
  const float dt = float(now - *lastMs) / 1000.0f;
  // ImGui requires a step above zero after its first frame. Two frames in the same millisecond get
  // 0.0005, and a 5 second pause counts as 1.0.
  io.DeltaTime = dt > 0.0005f ? std::min(dt, 1.0f) : 0.0005f;
  *lastMs = now;
  ImGui::NewFrame();
}

// SDL numbers the middle button 2 and the right one 3, the reverse of ImGui's order, so
// subtracting one would swap them.
int SdlButtonIndex(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}
