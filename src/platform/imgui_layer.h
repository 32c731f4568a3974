// The game window's Dear ImGui: its context, the font atlas that grows by the characters the window
// comes to show, the drawing with the window's renderer, and the frames with their time steps.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

class ImGuiSdlRenderer;
struct ImDrawData;
struct ImGuiContext;
struct SDL_Renderer;

class ImGuiLayer {
 public:
  ImGuiLayer();
  ~ImGuiLayer();
  ImGuiLayer(const ImGuiLayer&) = delete;
  ImGuiLayer& operator=(const ImGuiLayer&) = delete;

  // Makes the context, the current one, with a font of the characters shown so far.
  void Create();
  void Destroy();
  bool Exists() const { return context_ != nullptr; }
  // The first frame's time step counts from now.
  void StartClock();

  // Draws with this renderer from now on; its font texture is made by CreateFontTexture.
  void AttachRenderer(SDL_Renderer* renderer);
  bool CreateFontTexture();
  void DetachRenderer();
  ImGuiSdlRenderer& Renderer() { return *renderer_; }

  // Starts a frame over an output of this size.
  void BeginFrame(int width, int height);
  // Ends it: its draw data is ready.
  void EndFrame();
  const ImDrawData* DrawData() const;
  // Whether the last frame had the pointer over ImGui's content (the bar, a menu or a box).
  bool WantsMouse() const;
  // Whether the frame showed characters the font lacked: the atlas is then rebuilt with them, and
  // the frame must be made again before it is drawn.
  bool UpdateFont();

 private:
  ImGuiContext* context_ = nullptr;
  std::unique_ptr<ImGuiSdlRenderer> renderer_;
  uint32_t lastFrameMs_ = 0;
  std::vector<char32_t> fontCharacters_;  // what the atlas holds beside ASCII
};
