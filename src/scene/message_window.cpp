/*
 * Builds the window's column of blended button sprites and paints its backdrop from the player's
 * settings. The constructor places each sprite in window coordinates but stores its hit rectangle
 * in screen coordinates, so moving the window does not move the rectangles. The tint can be
 * applied again after every settings change, since it repaints the background from scratch.
 */
#include "scene/message_window.h"

#include "base/error.h"
#include "base/settings.h"
#include "scene/canvas_sprite.h"
#include "scene/cell_sprite.h"
#include "scene/widget_resources.h"

namespace {

constexpr int32_t kButtonLeft = 752;
constexpr int32_t kButtonWidth = 48;
constexpr int32_t kButtonHeight = 24;
constexpr int32_t kButtonTop = 40;       // in the window
constexpr int32_t kWindowScreenY = 400;  // where the game places the window
constexpr Rect kBackdropSource{0, 40, 800, 240};

// Button 2 reads (752, 336)-(800, 360) of the sheet.
SpriteCell ButtonCell(int i) {
  const int32_t top = 288 + kButtonHeight * i;
  return {kButtonWidth, kButtonHeight, 0, 0, {kButtonLeft, top, kButtonLeft + kButtonWidth, top + kButtonHeight}, 0};
}

}  // namespace

MessageWindow::MessageWindow(int32_t width, int32_t height, int32_t left, int32_t right, int32_t top, int32_t bottom)
    : TextWindow(width, height, left, right, top, bottom, 0) {
  for (int i = 0; i < kMessageWindowButtons; ++i) {
    const SpriteCell cell = ButtonCell(i);
    auto* button = new CellSprite(SystemImage, &cell, 0);
    const int32_t y = kButtonTop + kButtonHeight * i;
    button->SetPos(float(kButtonLeft), float(y));
    button->Params().mode = BltMode(BlitOp::Blend, 0, kBltSourceAlpha);
    button->Params().level = 128;
    button->MarkChanged(kChangeAppearance);
    AddChild(button);
    buttons[size_t(i)] = button;
    // Button 3 has y = 112 in the window, so its rectangle spans 512 to 536 on the screen.
    hitRects[size_t(i)] = {kButtonLeft, kWindowScreenY + y, kButtonLeft + kButtonWidth,
                           kWindowScreenY + y + kButtonHeight};
  }
}

void ApplyMessageWindowColor(MessageWindow* window, const GameSettings& settings) {
  if (!window) return;
  CanvasSprite& background = *window->Background();
  // The colour-keyed copy below skips keyed pixels, so this fill decides what they show and
  // removes the previous tint.
  background.FillRect(nullptr, 0, 255);
  if (SystemImage) {
    BltParams params;
    params.mode = BltMode(BlitOp::Copy, 0, kBltColorKey);
    // Red 16, green 32 and blue 48 pack to 0xFF102030.
    params.masks = 0xFF000000u | uint32_t(settings.windowR) << 16 | uint32_t(settings.windowG) << 8 | settings.windowB;
    background.Blt(0, 0, SystemImage, &kBackdropSource, nullptr, &params);
  }
  background.Params().mode = BltMode(BlitOp::Blend, 0, kBltSourceAlpha);
  background.Params().level = settings.windowAlpha;
  // Params() hands out a plain reference, so writing through it marks nothing; the change has to
  // be reported here.
  background.MarkChanged(kChangeAppearance);
}

void AbortOnFontChange(void* data) {
  const auto* changed = static_cast<const uint32_t*>(data);
  if (changed && (*changed & kSettingsChangedFont)) throw ScriptException{ScriptRequest::ReprintMessage};
}
