// The layout state of text drawn one character at a time: fonts, the text area, the pen, colours,
// style and cell size, and the callback through which the owner watches and steers each step.
#pragma once
#include <cstdint>

#include "platform/rect.h"

class Font;
class Surface;
class SuperFont;
struct SuperFontContext;

// Style bits.
constexpr uint32_t kTextBold = 0x1;         // every pass doubled one pixel to the right
constexpr uint32_t kTextShadow = 0x2;       // a shadow pass down and right
constexpr uint32_t kTextOutline = 0x4;      // a ring of outline passes
constexpr uint32_t kTextOutlineOnly = 0x8;  // the outline ring without the fill
constexpr uint32_t kTextAntialiased = 0x8000;

// Events the callback receives.
enum TextEvent : int {
  kTextEventBefore = 0,    // before a character; answering 1 skips it
  kTextEventDrawn = 1,     // after a character was drawn
  kTextEventWrapped = 2,   // after a wrap moved the pen to the next line
  kTextEventLineFeed = 3,  // after a line feed moved the pen
  kTextEventScroll = 4,    // before the area scrolls; non-zero = the caller moves the pixels
  kTextEventAfterEach = 5  // after each character of a string, when the event-5 flag is set
};

constexpr uint32_t kLineFeed = 10;

struct TextCursor {
  using Callback = int (*)(TextCursor* cursor, Surface* surface, int event, uint32_t code);

  Font* font = nullptr;          // used when there is no override
  Font* fontOverride = nullptr;  // used when set
  Rect area;                     // the text area in surface pixels
  int32_t x = 0;                 // pen, relative to the area's top-left
  int32_t y = 0;
  uint32_t textColour = 0xFFFFFF;  // colours are 0x00BBGGRR
  uint32_t shadowColour = 0;
  uint32_t outlineColour = 0;
  uint32_t style = 0;
  int32_t cellWidth = 16;  // advance of a two-byte character; a one-byte one advances half
  int32_t lineHeight = 16;
  int32_t spare = 0;   // the owner's
  int32_t event5 = 0;  // non-zero: strings report event 5 after each character
  Callback callback = nullptr;
  SuperFont* superFont = nullptr;           // when set, antialiased passes go through it
  SuperFontContext* fontContext = nullptr;  // an open drawing context of that font, or null

  static void Init(TextCursor& cursor) { cursor = TextCursor{}; }

  Font* CurrentFont() const { return fontOverride ? fontOverride : font; }
  // The callback's answer for an event, 0 without a callback.
  int Notify(Surface* surface, int event, uint32_t code) { return callback ? callback(this, surface, event, code) : 0; }
};
