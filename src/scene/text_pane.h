// A canvas sprite that prints Shift-JIS text onto its own 32-bit surface one character at a time,
// waiting a few milliseconds after each, with an optional blinking click-wait cursor.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/font.h"
#include "scene/canvas_sprite.h"
#include "scene/text_output.h"
#include "surface/text_cursor.h"

// The description every SetFont makes its font from (its face and height change with each call).
extern LogFont TextPaneFont;
// Resets TextPaneFont: height 16, weight 400, Shift-JIS, TrueType precision, proof quality, fixed
// pitch modern family, face "ＭＳ ゴシック".
void ResetTextPaneFont();

// The click-wait task's message for its ending input: with a = 0 the bits are written to the
// uint32_t that b points at; any other a is answered as it is.
inline constexpr uint32_t kClickWaitQuery = 7;

class TextPane : public TextOutput, public CanvasSprite {
 public:
  // Shows itself with the canvas's transparency, at (0, 0); the cursor starts with DefaultFont over
  // the whole canvas in bold with a shadow.
  TextPane(int32_t width, int32_t height);
  ~TextPane() override;

  void Clear(uint32_t colour) override;
  void SetPen(int32_t x, int32_t y) override;
  void NewLine() override;
  void GetPen(Point* out) override;
  void GetFontSize(Point* out) override;
  uint32_t GetColor() override { return cursor_.textColour; }
  uint32_t GetOutlineColor() override { return cursor_.outlineColour; }
  uint32_t GetShadowColor() override { return cursor_.shadowColour; }
  void SetColor(uint32_t colour) override { cursor_.textColour = colour; }
  void SetOutlineColor(uint32_t colour) override { cursor_.outlineColour = colour; }
  void SetShadowColor(uint32_t colour) override { cursor_.shadowColour = colour; }
  void SetFont(int32_t size, int32_t lineGap, std::string_view face) override;
  int32_t GetCharEventFlag() override { return cursor_.event5; }
  int32_t GetWidth() override { return Dib::GetWidth(); }
  int32_t GetHeight() override { return Dib::GetHeight(); }
  void Hide() override { CanvasSprite::Hide(); }
  void Show() override { CanvasSprite::Show(); }
  void DrawTokens(const void* owner, uint32_t rgb, int32_t delayMs, const MessageToken* tokens, CharCallback callback,
                  void* data) override;
  void RunTokens(const void* owner, const MessageToken* tokens) override;
  uint32_t WaitClick(int32_t cursorType, int32_t voiceChannel) override;
  void SetStyle(uint32_t style) override { cursor_.style = style; }
  uint32_t GetStyle() override { return cursor_.style; }
  ACT* MakeClickWait(int32_t cursorType, int32_t voiceChannel) override;

  // Applies one token: a character is drawn and then waited after.
  void RunToken(const void* owner, const MessageToken* token);

  TextCursor& Cursor() { return cursor_; }

 private:
  TextCursor cursor_;
  std::unique_ptr<Font> fontOverride_;
};
