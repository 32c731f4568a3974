// The display every run of the scenario builds under the main screen: 24 scene layers, an overlay
// with two covers, the background sprite, the composition surface and the message window.
#pragma once
#include <array>
#include <string>

class CanvasSprite;
class CellSprite;
class Layer;
class MessageWindow;
class Surface;

inline constexpr int kSceneLayerCount = 24;

class StoryDisplay {
 public:
  StoryDisplay() = default;
  StoryDisplay(const StoryDisplay&) = delete;
  StoryDisplay& operator=(const StoryDisplay&) = delete;
  ~StoryDisplay() { Destroy(); }

  // Needs MainScreen and the SYSTEM sheet.
  void Build();
  // Safe when nothing was built; everything built becomes null.
  void Destroy();
  // Copies the composition surface onto the background sprite's surface.
  void PresentCompositionNow();
  // The topmost scene layer, where the message window and the screens' sprites go.
  Layer* TopLayer() const { return sceneLayers.back(); }

  Layer* sceneRoot = nullptr;
  std::array<Layer*, kSceneLayerCount> sceneLayers{};
  Layer* overlayLayer = nullptr;
  CellSprite* backgroundSprite = nullptr;
  Surface* compositionSurface = nullptr;
  CanvasSprite* blackCover = nullptr;
  CanvasSprite* whiteCover = nullptr;
  MessageWindow* messageWindow = nullptr;
  // What the composition surface holds under any character drawn since, as a backdrop code
  // (empty: black, or nothing a code names); a character picture's block keeps it.
  std::string compositionBackdrop;
};
