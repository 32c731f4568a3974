// The display every run of the scenario builds under the main screen: 24 scene layers, an overlay
// with two covers, the background sprite, the composition surface and the message window.
#pragma once
#include <array>

class CanvasSprite;
class CellSprite;
class Layer;
class Surface;

inline constexpr int kSceneLayerCount = 24;

extern Layer* SceneRoot;
extern std::array<Layer*, kSceneLayerCount> SceneLayers;
extern Layer* OverlayLayer;
extern CellSprite* BackgroundSprite;
extern Surface* CompositionSurface;
extern CanvasSprite* BlackCover;
extern CanvasSprite* WhiteCover;

// Needs MainScreen and the SYSTEM sheet.
void BuildStoryDisplay();
// Null-safe; everything built becomes null.
void DestroyStoryDisplay();
// Copies the composition surface onto the background sprite's surface.
void PresentCompositionNow();
