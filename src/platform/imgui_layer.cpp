/*
 * Holds the window's ImGui context, renderer and frame clock, and rebuilds the font when new
 * characters are shown. Create comes before the first frame, and AttachRenderer before
 * CreateFontTexture and UpdateFont, which both go through renderer_.
 */
#include "platform/imgui_layer.h"

#include <imgui.h>

#include "platform/clock.h"
#include "platform/imgui_font.h"
#include "platform/imgui_renderer.h"
#include "platform/imgui_setup.h"
#include "platform/shown_characters.h"

// Defined here because the header only declares ImGuiSdlRenderer, and unique_ptr needs the
// complete type to delete it.
ImGuiLayer::ImGuiLayer() = default;
ImGuiLayer::~ImGuiLayer() = default;

void ImGuiLayer::Create() {
  TakeShownCharacters(&fontCharacters_);
  context_ = CreateWindowImGui(fontCharacters_);
}

void ImGuiLayer::Destroy() {
  if (!context_) return;
  ImGui::DestroyContext(context_);
  context_ = nullptr;
}

void ImGuiLayer::StartClock() { lastFrameMs_ = TimeGetTime(); }

void ImGuiLayer::AttachRenderer(SDL_Renderer* renderer) { renderer_ = std::make_unique<ImGuiSdlRenderer>(renderer); }
bool ImGuiLayer::CreateFontTexture() { return renderer_->CreateFontTexture(); }
void ImGuiLayer::DetachRenderer() { renderer_.reset(); }

void ImGuiLayer::BeginFrame(int width, int height) { BeginWindowImGuiFrame(width, height, &lastFrameMs_); }

void ImGuiLayer::EndFrame() { ImGui::Render(); }
const ImDrawData* ImGuiLayer::DrawData() const { return ImGui::GetDrawData(); }
bool ImGuiLayer::WantsMouse() const { return ImGui::GetIO().WantCaptureMouse; }

bool ImGuiLayer::UpdateFont() {
  // With nothing new the atlas and its texture stay. Otherwise the texture is uploaded again to
  // match the rebuilt atlas.
  if (!TakeShownCharacters(&fontCharacters_)) return false;
  BuildImGuiFont(kWindowFontSize, fontCharacters_);
  renderer_->CreateFontTexture();
  return true;
}
