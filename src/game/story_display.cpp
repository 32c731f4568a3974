#include "game/story_display.h"

#include "base/settings.h"
#include "scene/buffered_screen.h"
#include "scene/canvas_sprite.h"
#include "scene/cell_sprite.h"
#include "scene/layer.h"
#include "scene/message_window.h"
#include "scene/node_message.h"
#include "scene/text_pane.h"
#include "surface/surface.h"

Layer* SceneRoot = nullptr;
std::array<Layer*, kSceneLayerCount> SceneLayers{};
Layer* OverlayLayer = nullptr;
CellSprite* BackgroundSprite = nullptr;
Surface* CompositionSurface = nullptr;
CanvasSprite* BlackCover = nullptr;
CanvasSprite* WhiteCover = nullptr;

namespace {
constexpr int32_t kScreenWidth = 800;
constexpr int32_t kScreenHeight = 600;

Surface* BlackSurface() {
  Surface* surface = CreateSurface(32);
  surface->Create(kScreenWidth, kScreenHeight);
  surface->FillRect(nullptr, 0, 255);
  return surface;
}

CanvasSprite* Cover(uint32_t colour) {
  auto* cover = new CanvasSprite(kScreenWidth, kScreenHeight);
  cover->FillRect(nullptr, colour, 255);
  cover->Hide();
  OverlayLayer->AddChild(cover);
  return cover;
}
}  // namespace

void BuildStoryDisplay() {
  SceneRoot = new Layer;
  MainScreen->AddChild(SceneRoot);
  for (Layer*& layer : SceneLayers) {
    layer = new Layer;
    SceneRoot->AddChild(layer);
  }
  OverlayLayer = new Layer;
  MainScreen->AddChild(OverlayLayer);

  BackgroundSprite = new CellSprite(BlackSurface(), nullptr, 0);
  SceneLayers[0]->AddChild(BackgroundSprite);
  CompositionSurface = BlackSurface();

  BlackCover = Cover(0);
  WhiteCover = Cover(0xFFFFFF);

  MainMessageWindow = new MessageWindow(800, 200, 24, 40, 44, 16);
  MainMessageWindow->SetPos(0, 400);
  MainMessageWindow->Pane()->SetFont(32, 3, SettingsBlock.fontName);
  MainMessageWindow->Hide();
  MainMessageWindow->effect = kWindowEffectNone;
  MainMessageWindow->baseCharDelay = 10;
  SceneLayers[kSceneLayerCount - 1]->AddChild(MainMessageWindow);
  ApplyMessageWindowColor(&SettingsBlock);
}

void DestroyStoryDisplay() {
  if (MainMessageWindow) MainMessageWindow->Destroy();
  MainMessageWindow = nullptr;
  if (BlackCover) BlackCover->Release();
  if (WhiteCover) WhiteCover->Release();
  BlackCover = WhiteCover = nullptr;
  if (CompositionSurface) CompositionSurface->Release();
  CompositionSurface = nullptr;
  if (BackgroundSprite) {
    if (Surface* surface = BackgroundSprite->GetSurface()) surface->Release();
    BackgroundSprite->SetSurface(nullptr);
    BackgroundSprite->Destroy();
  }
  BackgroundSprite = nullptr;
  if (OverlayLayer) OverlayLayer->Destroy();
  OverlayLayer = nullptr;
  if (SceneRoot) SceneRoot->Destroy();
  SceneRoot = nullptr;
  SceneLayers.fill(nullptr);
}

void PresentCompositionNow() {
  if (!BackgroundSprite || !CompositionSurface) return;
  if (Surface* surface = BackgroundSprite->GetSurface())
    surface->Blt(0, 0, CompositionSurface, nullptr, nullptr, nullptr);
  BackgroundSprite->Params().mode = 0;
  BackgroundSprite->MarkChanged(kChangeAppearance);
}
