// The face of a text pane that its users program against: the fields that steer a print, and the
// operations that place, colour and draw text.
#pragma once
#include <cstdint>
#include <string_view>

#include "scene/message_token.h"
#include "scene/point.h"

struct ACT;
class VoiceChannelStatus;

class TextOutput {
 public:
  // Called after each drawn character while the delay is non-zero and enabled.
  using CharCallback = void (*)(void* data);

  CharCallback callback = nullptr;
  void* callbackData = nullptr;
  int32_t delay = 0;         // per-character delay in milliseconds
  int32_t delayEnabled = 0;  // 0 switches the per-character wait off
  // Milliseconds after which the click-wait cursor ends while a skip key is held; 0 makes the
  // click wait ignore the skip keys.
  int32_t autoAdvanceTime = 0;
  // What the click wait asks whether its voice still plays; null: no voice plays.
  VoiceChannelStatus* voiceChannels = nullptr;

  TextOutput() = default;
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;
  virtual ~TextOutput() = default;

  // Fills the whole canvas with the colour, fully transparent.
  virtual void Clear(uint32_t colour) = 0;
  virtual void SetPen(int32_t x, int32_t y) = 0;
  virtual void NewLine() = 0;
  virtual void GetPen(Point* out) = 0;
  // (cell width, line height).
  virtual void GetFontSize(Point* out) = 0;
  // Colours are 0x00BBGGRR.
  virtual uint32_t GetColor() = 0;
  virtual uint32_t GetOutlineColor() = 0;
  virtual uint32_t GetShadowColor() = 0;
  virtual void SetColor(uint32_t colour) = 0;
  virtual void SetOutlineColor(uint32_t colour) = 0;
  virtual void SetShadowColor(uint32_t colour) = 0;
  // size pixels high, lines size + lineGap apart; an empty face is the default Gothic face.
  virtual void SetFont(int32_t size, int32_t lineGap, std::string_view face) = 0;
  virtual int32_t GetCharEventFlag() = 0;
  virtual int32_t GetWidth() = 0;
  virtual int32_t GetHeight() = 0;
  virtual void Hide() = 0;
  virtual void Show() = 0;
  // Prints tokens in colour 0xRRGGBB with the delay, calling callback(data) after each character.
  virtual void DrawTokens(const void* owner, uint32_t rgb, int32_t delayMs, const MessageToken* tokens,
                          CharCallback callback, void* data) = 0;
  // Parses the text and prints it as DrawTokens does. Text that already had its hero names put in
  // is passed with kKeepHeroNameCodes.
  void Print(const void* owner, uint32_t rgb, int32_t delayMs, std::string_view text, CharCallback callback, void* data,
             HeroNameCodes codes = kExpandHeroNameCodes);
  // Applies every token up to the terminator.
  virtual void RunTokens(const void* owner, const MessageToken* tokens) = 0;
  // Shows the click-wait cursor of the type (0 or 1) and waits; answers the input bits that ended it.
  virtual uint32_t WaitClick(int32_t cursorType, int32_t voiceChannel) = 0;
  virtual void SetStyle(uint32_t style) = 0;
  virtual uint32_t GetStyle() = 0;
  // The click-wait task, for code that steps it itself.
  virtual ACT* MakeClickWait(int32_t cursorType, int32_t voiceChannel) = 0;
};
