// The text window of the story: 800 x 200 at the bottom of the screen, five buttons in its right
// margin (back log, skip, auto, quick save, quick load), a background tinted with the player's
// window colour and transparency.
#pragma once
#include <array>
#include <cstdint>

#include "platform/rect.h"
#include "scene/text_window.h"

class CellSprite;
struct GameSettings;

enum MessageWindowButton : int32_t {
  kButtonBackLog = 0,
  kButtonSkip = 1,
  kButtonAuto = 2,
  kButtonQuickSave = 3,
  kButtonQuickLoad = 4,
};
inline constexpr int kMessageWindowButtons = 5;

class MessageWindow : public TextWindow {
 public:
  // Plain glyphs; the buttons of the SYSTEM sheet at (752, 40 + 24 i), blended at level 128.
  MessageWindow(int32_t width, int32_t height, int32_t left, int32_t right, int32_t top, int32_t bottom);

  std::array<CellSprite*, kMessageWindowButtons> buttons{};
  // Screen rectangles of the buttons for the window placed at (0, 400).
  std::array<Rect, kMessageWindowButtons> hitRects{};
};

// Tints the message window's backdrop (the SYSTEM sheet's (0, 40)-(800, 240)) with the settings'
// window colour and blends it at their window alpha. Nothing without a window.
void ApplyMessageWindowColor(MessageWindow* window, const GameSettings& settings);

// The per-character callback of the message; data points to the run's SettingsChanged bits (a
// uint32_t; null watches nothing). When the player changed the font, the message is abandoned with
// ScriptException 3 so that it is printed again in the new font.
void AbortOnFontChange(void* data);
