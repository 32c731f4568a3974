/*
 * Builds and tears down the layers and sprites a scenario run draws on, and brings a composed
 * picture to the screen. Build hangs two branches under MainScreen, the scene layers and the
 * overlay with its covers. The composition surface belongs to neither branch; its pixels show once
 * PresentCompositionNow has copied them to the background sprite.
 */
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

namespace {
constexpr int32_t kScreenWidth = 800;
constexpr int32_t kScreenHeight = 600;

Surface* BlackSurface() {
  Surface* surface = CreateSurface(32);
  surface->Create(kScreenWidth, kScreenHeight);
  surface->FillRect(nullptr, 0, 255);
  return surface;
}

CanvasSprite* Cover(Layer* overlay, uint32_t colour) {
  auto* cover = new CanvasSprite(kScreenWidth, kScreenHeight);
  cover->FillRect(nullptr, colour, 255);
  cover->Hide();
  overlay->AddChild(cover);
  return cover;
}
}  // namespace

// Overwrites the pointers without looking at them, so a second Build needs a Destroy before it.
void StoryDisplay::Build() {
  sceneRoot = new Layer;
  MainScreen->AddChild(sceneRoot);
  for (Layer*& layer : sceneLayers) {
    layer = new Layer;
    sceneRoot->AddChild(layer);
  }
  overlayLayer = new Layer;
  MainScreen->AddChild(overlayLayer);

  // Sprite and composition get separate surfaces, so drawing the next picture leaves the shown one
  // alone until the copy.
  backgroundSprite = new CellSprite(BlackSurface(), nullptr, 0);
  sceneLayers[0]->AddChild(backgroundSprite);
  compositionSurface = BlackSurface();
  compositionBackdrop.clear();

  blackCover = Cover(overlayLayer, 0);
  whiteCover = Cover(overlayLayer, 0xFFFFFF);

  messageWindow = new MessageWindow(800, 200, 24, 40, 44, 16);
  messageWindow->SetPos(0, 400);
  messageWindow->Pane()->SetFont(32, 3, SettingsBlock.fontName);
  messageWindow->Hide();
  messageWindow->effect = kWindowEffectNone;
  messageWindow->baseCharDelay = 10;
  TopLayer()->AddChild(messageWindow);
  ApplyMessageWindowColor(messageWindow, SettingsBlock);
}

void StoryDisplay::Destroy() {
  if (messageWindow) messageWindow->Destroy();
  messageWindow = nullptr;
  if (blackCover) blackCover->Release();
  if (whiteCover) whiteCover->Release();
  blackCover = whiteCover = nullptr;
  if (compositionSurface) compositionSurface->Release();
  compositionSurface = nullptr;
  compositionBackdrop.clear();
  if (backgroundSprite) {
    // The surface made in Build is released here, and the sprite's pointer to it is cleared before
    // the sprite itself is destroyed.
    if (Surface* surface = backgroundSprite->GetSurface()) surface->Release();
    backgroundSprite->SetSurface(nullptr);
    backgroundSprite->Destroy();
  }
  backgroundSprite = nullptr;
  if (overlayLayer) overlayLayer->Destroy();
  overlayLayer = nullptr;
  if (sceneRoot) sceneRoot->Destroy();
  sceneRoot = nullptr;
  // The scene layers get no Destroy call of their own, only the root above them does; from here
  // TopLayer() answers null.
  sceneLayers.fill(nullptr);
}

void StoryDisplay::PresentCompositionNow() {
  if (!backgroundSprite || !compositionSurface) return;
  if (Surface* surface = backgroundSprite->GetSurface())
    surface->Blt(0, 0, compositionSurface, nullptr, nullptr, nullptr);
  // The copy goes straight to the surface and not through the sprite, so the sprite has to be
  // marked as changed.
  backgroundSprite->Params().mode = 0;
  backgroundSprite->MarkChanged(kChangeAppearance);
}
