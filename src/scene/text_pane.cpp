/*
 * Prints message tokens onto the pane's own canvas through one shared TextCursor, which holds pen,
 * colours, style and fonts. DrawTokens sets up colour, delay and callback, then RunTokens feeds
 * each token to RunToken, which either draws a character and waits or changes the state that later
 * tokens use. SetFont replaces both the plain font and the supersampled one. The supersampled font
 * is used only inside a DrawTokens run with the antialiased style set.
 */
#include "scene/text_pane.h"

#include "base/input.h"
#include "scene/widget_resources.h"
#include "surface/super_font.h"

namespace {

constexpr std::string_view kDefaultFace = "ＭＳ ゴシック";

LogFont StartingTextPaneFont() {
  LogFont font;
  font.lfHeight = 16;
  font.lfWeight = kFontWeightNormal;
  font.lfCharSet = kShiftJisCharSet;
  font.lfOutPrecision = kOutTtPrecision;
  font.lfQuality = kProofQuality;
  font.lfPitchAndFamily = kFixedPitch | kFamilyModern;
  SetFaceName(font, kDefaultFace);
  return font;
}

constexpr uint32_t kInputCtrl = kInputLeftCtrl | kInputRightCtrl;

// Holds the supersampled font's drawing context open for one run of tokens, whichever way it ends.
class SuperFontRun {
 public:
  SuperFontRun(TextCursor& cursor, Surface* canvas) : cursor_(cursor) {
    cursor_.superFont->BeginDraw(context_, canvas, 1);
    cursor_.fontContext = &context_;
  }
  // The cursor points into this object, so the pointer must be cleared before the context goes
  // away.
  ~SuperFontRun() {
    cursor_.superFont->EndDraw(context_);
    cursor_.fontContext = nullptr;
  }
  // A copy would call EndDraw a second time for one BeginDraw.
  SuperFontRun(const SuperFontRun&) = delete;
  SuperFontRun& operator=(const SuperFontRun&) = delete;

 private:
  TextCursor& cursor_;
  SuperFontContext context_;
};

uint32_t SetBit(uint32_t style, uint32_t bit, int32_t on) { return on ? style | bit : style & ~bit; }

}  // namespace

LogFont TextPaneFont = StartingTextPaneFont();

void ResetTextPaneFont() { TextPaneFont = StartingTextPaneFont(); }

TextPane::TextPane(int32_t width, int32_t height) : CanvasSprite(width, height) {
  Params().mode = kBltSourceAlpha;
  SetPos(0, 0);
  TextCursor::Init(cursor_);
  cursor_.font = DefaultFont;
  cursor_.area = {0, 0, width, height};
  cursor_.style = kTextBold | kTextShadow;
}

TextPane::~TextPane() {
  fontOverride_.reset();
  if (cursor_.superFont) cursor_.superFont->Release();
}

void TextPane::Clear(uint32_t colour) { FillRect(nullptr, colour, 0); }

void TextPane::SetPen(int32_t x, int32_t y) {
  cursor_.x = x;
  cursor_.y = y;
}

void TextPane::NewLine() {
  cursor_.x = 0;
  cursor_.y += cursor_.lineHeight;
}

void TextPane::GetPen(Point* out) { *out = {cursor_.x, cursor_.y}; }

void TextPane::GetFontSize(Point* out) { *out = {cursor_.cellWidth, cursor_.lineHeight}; }

void TextPane::SetFont(int32_t size, int32_t lineGap, std::string_view face) {
  // The cursor only borrows the font, so its pointer is dropped before the owner frees it.
  cursor_.fontOverride = nullptr;
  fontOverride_.reset();
  if (cursor_.superFont) cursor_.superFont->Release();
  cursor_.superFont = nullptr;
  cursor_.fontContext = nullptr;

  SetFaceName(TextPaneFont, face.empty() ? kDefaultFace : face);
  TextPaneFont.lfHeight = size;
  fontOverride_ = CreateFontFromDescription(TextPaneFont);
  cursor_.fontOverride = fontOverride_.get();
  cursor_.cellWidth = size;
  cursor_.lineHeight = size + lineGap;

  // Made whatever the current style is, so that antialiasing can be switched on later without
  // another SetFont.
  cursor_.superFont = new SuperFont();
  cursor_.superFont->SetFont(TextPaneFont.lfFaceName, size);
}

void TextPane::DrawTokens(const void* owner, uint32_t rgb, int32_t delayMs, const MessageToken* tokens,
                          CharCallback charCallback, void* data) {
  // Swaps red and blue for the cursor: 0x112233 becomes 0x332211.
  cursor_.textColour = (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
  delay = delayMs;
  callback = charCallback;
  callbackData = data;
  delayEnabled = 1;
  cursor_.callback = nullptr;
  cursor_.event5 = 0;
  cursor_.fontContext = nullptr;
  // A pane without a font of its own has no supersampled font: it draws with the plain renderers.
  if ((cursor_.style & kTextAntialiased) && cursor_.superFont) {
    SuperFontRun run(cursor_, this);
    RunTokens(owner, tokens);
  } else {
    RunTokens(owner, tokens);
  }
}

void TextPane::RunTokens(const void* owner, const MessageToken* tokens) {
  // There is no length check: the array must end with kTokenEnd.
  for (; tokens->kind != kTokenEnd; ++tokens) RunToken(owner, tokens);
}

void TextPane::RunToken(const void*, const MessageToken* token) {
  switch (token->kind) {
    case kTokenChar:
      DrawChar(cursor_, uint32_t(token->value));
      // A delay of 0 suppresses the callback as well as the wait.
      if (delay != 0 && delayEnabled) {
        if (callback) callback(callbackData);
        // Holding either Ctrl key or switching on instant text skips just the wait; the callback
        // has already run.
        if (!(InputState().held & kInputCtrl) && !*InstantTextSwitch) WaitInputTimeout(uint32_t(delay), 3);
      }
      break;
    // Stays in force for the following characters until another delay token or DrawTokens replaces
    // it.
    case kTokenDelay: delay = token->value; break;
    // Stored without the swap DrawTokens makes, so the token must already carry 0x00BBGGRR.
    case kTokenColor: cursor_.textColour = uint32_t(token->value); break;
    case kTokenBold: cursor_.style = SetBit(cursor_.style, kTextBold, token->value); break;
    case kTokenDelayEnabled: delayEnabled = token->value; break;
    case kTokenShadow: cursor_.style = SetBit(cursor_.style, kTextShadow, token->value); break;
    case kTokenOutline: cursor_.style = SetBit(cursor_.style, kTextOutline, token->value); break;
    default:  // kTokenNone, kTokenBuffer and kinds nothing makes
      break;
  }
}
