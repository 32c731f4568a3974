/*
 * Uploads ImGui's font atlas as an SDL texture, replays ImGui draw data as textured triangles, and
 * turns draw data into a byte key by which two drawings can be compared. CreateFontTexture must
 * run once the atlas is built and before drawing with it, because draw commands carry the texture
 * id it sets. The SDL renderer is borrowed and must outlive this object; the font texture is
 * owned.
 */
#include "platform/imgui_renderer.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>

ImGuiSdlRenderer::~ImGuiSdlRenderer() {
  if (font_) {
    // The ImGui context may already be gone here; if it is not, its atlas must not keep the id of
    // a destroyed texture.
    if (ImGui::GetCurrentContext()) ImGui::GetIO().Fonts->SetTexID(nullptr);
    SDL_DestroyTexture(font_);
  }
}

bool ImGuiSdlRenderer::CreateFontTexture() {
  ImGuiIO& io = ImGui::GetIO();
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  if (font_) SDL_DestroyTexture(font_);
  font_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
  if (!font_) return false;
  SDL_UpdateTexture(font_, nullptr, pixels, width * 4);
  SDL_SetTextureBlendMode(font_, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(font_, SDL_ScaleModeLinear);
  io.Fonts->SetTexID(font_);
  return true;
}

void ImGuiSdlRenderer::Render(const ImDrawData* data) {
  if (!data || data->CmdListsCount == 0) return;
  SDL_Rect oldClip;
  SDL_bool hadClip = SDL_RenderIsClipEnabled(renderer_);
  SDL_RenderGetClipRect(renderer_, &oldClip);
  const ImVec2 origin = data->DisplayPos;
  const ImVec2 scale = data->FramebufferScale;
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    const ImDrawVert* vertices = list->VtxBuffer.Data;
    const ImDrawIdx* indices = list->IdxBuffer.Data;
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback) {
        if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
        continue;
      }
      // Clip rectangles come in ImGui's display coordinates and are moved and scaled to output
      // pixels: with origin 0 and scale 2, x from 10 to 50 becomes 20 to 100, a clip 80 wide.
      float x0 = (cmd.ClipRect.x - origin.x) * scale.x, y0 = (cmd.ClipRect.y - origin.y) * scale.y;
      float x1 = (cmd.ClipRect.z - origin.x) * scale.x, y1 = (cmd.ClipRect.w - origin.y) * scale.y;
      x0 = std::max(x0, 0.0f);
      y0 = std::max(y0, 0.0f);
      if (x1 <= x0 || y1 <= y0) continue;
      SDL_Rect clip{int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
      SDL_RenderSetClipRect(renderer_, &clip);
      // Indices count from the command's own vertex offset, so the vertex pointer is moved by it
      // and the count passed is what remains of the buffer.
      const ImDrawVert* v = vertices + cmd.VtxOffset;
      // ImGui's packed colour is R, G, B, A in memory, as SDL_Color is.
      SDL_RenderGeometryRaw(renderer_, static_cast<SDL_Texture*>(cmd.GetTexID()), &v->pos.x, sizeof(ImDrawVert),
                            reinterpret_cast<const SDL_Color*>(&v->col), sizeof(ImDrawVert), &v->uv.x,
                            sizeof(ImDrawVert), list->VtxBuffer.Size - int(cmd.VtxOffset), indices + cmd.IdxOffset,
                            int(cmd.ElemCount), sizeof(ImDrawIdx));
    }
  }
  // Puts back the clip the caller had; null turns clipping off.
  SDL_RenderSetClipRect(renderer_, hadClip ? &oldClip : nullptr);
}

bool DrawDataKey(const ImDrawData* data, int rows, std::vector<uint8_t>* key) {
  key->clear();
  if (!data) return false;
  auto add = [key](const void* bytes, size_t size) {
    const auto* b = static_cast<const uint8_t*>(bytes);
    key->insert(key->end(), b, b + size);
  };
  const auto outputY = [data](float y) { return (y - data->DisplayPos.y) * data->FramebufferScale.y; };
  add(&data->DisplayPos, sizeof data->DisplayPos);
  add(&data->FramebufferScale, sizeof data->FramebufferScale);
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    float lowest = 0.0f;
    // y grows downwards, so the largest y is the lowest vertex.
    for (const ImDrawVert& v : list->VtxBuffer) lowest = std::max(lowest, v.pos.y);
    const bool verticesAbove = outputY(lowest) <= float(rows);
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      // Either limit is enough. With rows 20, vertices ending at 18 pass under a clip ending at
      // 600, and vertices ending at 300 pass under a clip ending at 20; only when both go past 20
      // is the answer false. The key is then incomplete and must not be compared.
      if (cmd.UserCallback || (!verticesAbove && outputY(cmd.ClipRect.w) > float(rows))) return false;
      const void* texture = cmd.GetTexID();
      add(&cmd.ClipRect, sizeof cmd.ClipRect);
      // The texture goes in by its id, so new pixels in the same texture leave the key unchanged.
      add(&texture, sizeof texture);
      add(&cmd.VtxOffset, sizeof cmd.VtxOffset);
      add(&cmd.IdxOffset, sizeof cmd.IdxOffset);
      add(&cmd.ElemCount, sizeof cmd.ElemCount);
    }
    const int vertices = list->VtxBuffer.Size, indices = list->IdxBuffer.Size;
    add(&vertices, sizeof vertices);
    add(list->VtxBuffer.Data, size_t(vertices) * sizeof(ImDrawVert));
    add(&indices, sizeof indices);
    add(list->IdxBuffer.Data, size_t(indices) * sizeof(ImDrawIdx));
  }
  return true;
}
