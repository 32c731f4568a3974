// Widgets drawn on 16-bit canvases: a panel, a text label, a text box made of a backdrop, a frame and
// a label, and a choice box that moves a highlight bar over its choice rectangles.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/rect.h"
#include "scene/canvas_sprite16.h"
#include "scene/layer.h"
#include "surface/text_cursor.h"

// A 5-5-5 colour as 0x00BBGGRR: each 5-bit channel c becomes c << 3, with 7 below it when c is odd.
uint32_t Rgb555ToColorRef(uint16_t colour);

// The label's cursor callback while it prints with waits: it skips the character code 7 and, after
// each character, waits the delay in the cursor's spare word (ended early while a skip key is held).
int TextLabelWaitCallback(TextCursor* cursor, Surface* surface, int event, uint32_t code);

// A canvas drawn with the source's transparency, level 20.
class PanelSprite16 : public CanvasSprite16 {
 public:
  PanelSprite16(int32_t width, int32_t height);
};

// A canvas with a text cursor over all of it: DefaultFont, a shadow under the text, drawn with the
// source's transparency at (0, 0).
class TextLabel : public CanvasSprite16 {
 public:
  // The most bytes one Printf draws; longer output is cut (never inside a character).
  static constexpr size_t kPrintfMax = 1024;

  TextLabel(int32_t width, int32_t height);

  void SetPen(int32_t x, int32_t y);
  // Draws the string in the 5-5-5 colour, without a callback.
  void DrawString(uint16_t colour, std::string_view text);
  // One character: a code of 256 or more is its two bytes, lead byte first.
  void DrawChar(uint16_t colour, uint32_t code);
  using Surface::DrawChar;
  void Printf(uint16_t colour, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // As DrawString and Printf, waiting the label's delay after each character.
  void DrawStringWithWait(uint16_t colour, std::string_view text);
  void PrintfWithWait(uint16_t colour, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // Fills the canvas with the colour, transparent (the label shows only what is drawn on it).
  void Clear(uint16_t colour);

  // Milliseconds waited after each character by the waiting forms.
  void SetDelay(int32_t milliseconds) { delay_ = milliseconds; }
  int32_t Delay() const { return delay_; }
  TextCursor& Cursor() { return cursor_; }

 private:
  void Print(uint16_t colour, std::string_view text, bool wait);

  TextCursor cursor_;
  int32_t delay_ = 0;
};

// A layer of three canvases: a backdrop inset by 8 pixels (blended at level 20), a frame of the whole
// size over it and a label inside the given margins.
class TextBox : public Layer {
 public:
  TextBox(int32_t width, int32_t height, int32_t colour, int32_t left, int32_t right, int32_t top, int32_t bottom);

  // Draws the string at the label's pen (x, y) in the 5-5-5 colour, without a callback.
  void DrawStringAt(int32_t x, int32_t y, uint16_t colour, std::string_view text);

  int32_t Colour() const { return colour_; }
  int16_t FillColour() const { return fillColour_; }
  void SetFillColour(int16_t colour) { fillColour_ = colour; }
  TextLabel* Label() const { return label_; }
  PanelSprite16* Frame() const { return frame_; }
  CanvasSprite16* Backdrop() const { return backdrop_; }

 private:
  int32_t colour_;
  int16_t fillColour_ = 0;
  TextLabel* label_ = nullptr;
  PanelSprite16* frame_ = nullptr;
  CanvasSprite16* backdrop_ = nullptr;
};

// A text box with 8-pixel margins and a 16-pixel high bar, blended at level 20 under the text, that
// moves to one of its choice rectangles.
class ChoiceBox : public TextBox {
 public:
  ChoiceBox(int32_t width, int32_t height, int32_t count);

  // Sets rectangle index to (x, y, x + w, y + h); an index outside the choices is ignored.
  void SetChoices(int32_t index, int32_t x, int32_t y, int32_t w, int32_t h);
  // Moves the bar to the top-left of rectangle index; an index outside the choices is ignored.
  void MoveBar(int32_t index);

  int32_t ChoiceCount() const { return static_cast<int32_t>(choices_.size()); }
  const Rect& Choice(int32_t index) const { return choices_.at(static_cast<size_t>(index)); }
  CanvasSprite16* Bar() const { return bar_; }

 private:
  CanvasSprite16* bar_ = nullptr;
  std::vector<Rect> choices_;
};

// The backdrop colours of MakeColoredTextBox.
inline constexpr uint16_t kTextBoxColours[4] = {0x0000, 0x6D80, 0x218A, 0x4631};

// A text box whose backdrop is copied opaque in colour kTextBoxColours[index] (also its fill colour)
// and whose frame keeps the source's transparency. An index outside the table takes the first colour.
TextBox* MakeColoredTextBox(int32_t width, int32_t height, int32_t index, int32_t left, int32_t right, int32_t top,
                            int32_t bottom);
