// Draws Dear ImGui's draw lists with an SDL renderer (SDL_RenderGeometryRaw), and owns the font
// atlas texture.
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct ImDrawData;

class ImGuiSdlRenderer {
 public:
  explicit ImGuiSdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~ImGuiSdlRenderer();
  ImGuiSdlRenderer(const ImGuiSdlRenderer&) = delete;
  ImGuiSdlRenderer& operator=(const ImGuiSdlRenderer&) = delete;

  // Uploads the current context's font atlas (again after it was rebuilt); false when the texture cannot be made.
  bool CreateFontTexture();
  void Render(const ImDrawData* data);

 private:
  SDL_Renderer* renderer_;
  SDL_Texture* font_ = nullptr;
};

// Everything the drawing of the data depends on, as bytes: equal keys draw equal pixels (with the
// same textures). False when a command may draw at or below row `rows` of the output (its clip and
// its list's vertices both reach there) or runs a callback.
bool DrawDataKey(const ImDrawData* data, int rows, std::vector<uint8_t>* key);
