/*
 * Builds 16-bit text widgets in layers: a label owns a text cursor and draws through it, a box
 * stacks a backdrop, a frame and a label, and a choice box slips a highlight bar beneath that
 * label. Every label string, formatted or not, ends in Print, which sets up the shared cursor and
 * calls DrawText. Waiting strings attach a callback there that pauses after each character.
 */
#include "scene/text_widgets16.h"

#include <cstdarg>
#include <cstdio>

#include "base/input.h"
#include "platform/sjis.h"
#include "scene/widget_resources.h"

namespace {

constexpr int16_t kWidgetLevel = 20;
// Shared by the backdrop's inset, the choice box's margins and its bar, which keeps the bar
// exactly as wide as the label.
constexpr int32_t kInset = 8;
constexpr int32_t kBarHeight = 16;
constexpr uint32_t kCodeBell = 7;
constexpr int kWaitWhileSkipHeld = 2;

// Fills the low bits from the channel's lowest bit: 31 becomes 255, 30 becomes 240 and 1 becomes
// 15.
uint32_t WidenChannel(uint32_t c) { return c << 3 | ((c & 1) ? 7 : 0); }

// Formats into a bounded buffer, cutting the output so that no character is split.
void FormatBounded(char (&out)[TextLabel::kPrintfMax], const char* format, va_list args) {
  char buffer[TextLabel::kPrintfMax];
  // A negative result is a formatting error that leaves the buffer unreliable, so an empty string
  // is drawn instead.
  if (std::vsnprintf(buffer, sizeof buffer, format, args) < 0) buffer[0] = '\0';
  SjisCopyBounded(out, sizeof out, buffer);
}

}  // namespace

// Bit 15 is masked away. For example 0x6D80 has channels 27, 12 and 0, which widen to 0xDF, 0x60
// and 0, giving 0x000060DF.
uint32_t Rgb555ToColorRef(uint16_t colour) {
  const uint32_t red = WidenChannel(colour >> 10 & 31);
  const uint32_t green = WidenChannel(colour >> 5 & 31);
  const uint32_t blue = WidenChannel(colour & 31);
  return blue << 16 | green << 8 | red;
}

int TextLabelWaitCallback(TextCursor* cursor, Surface*, int event, uint32_t code) {
  if (event == kTextEventBefore) return code == kCodeBell ? 1 : 0;
  // A negative delay would turn into a wait of many days.
  if (event == kTextEventAfterEach && cursor->spare > 0) WaitInputTimeout(uint32_t(cursor->spare), kWaitWhileSkipHeld);
  return 0;
}

PanelSprite16::PanelSprite16(int32_t width, int32_t height) : CanvasSprite16(width, height) {
  Params().mode = kBltSourceAlpha;
  Params().level = kWidgetLevel;
}

TextLabel::TextLabel(int32_t width, int32_t height) : CanvasSprite16(width, height) {
  // Init goes first so that the fields set below replace its defaults.
  TextCursor::Init(cursor_);
  cursor_.font = DefaultFont;
  cursor_.area = {0, 0, GetWidth(), GetRows()};
  cursor_.style = kTextShadow;
  Params().mode = kBltSourceAlpha;
  SetPos(0, 0);
}

void TextLabel::SetPen(int32_t x, int32_t y) {
  cursor_.x = x;
  cursor_.y = y;
}

// Callback, event flag and delay are all rewritten on each call, so a plain string never inherits
// the waiting of the one before. The delay is copied here, so SetDelay affects only later calls.
// The pen is not set, so text starts wherever cursor_ stands.
void TextLabel::Print(uint16_t colour, std::string_view text, bool wait) {
  cursor_.textColour = Rgb555ToColorRef(colour);
  cursor_.callback = wait ? TextLabelWaitCallback : nullptr;
  cursor_.event5 = wait ? 1 : 0;
  cursor_.spare = wait ? delay_ : 0;
  DrawText(cursor_, text);
}

void TextLabel::DrawString(uint16_t colour, std::string_view text) { Print(colour, text, false); }

void TextLabel::DrawStringWithWait(uint16_t colour, std::string_view text) { Print(colour, text, true); }

void TextLabel::DrawChar(uint16_t colour, uint32_t code) {
  char bytes[2];
  size_t n = 0;
  // 0x82A0 gives the bytes 0x82, 0xA0, while 0x41 gives one byte; bits above the low 16 are
  // dropped.
  if (code >= 0x100) bytes[n++] = static_cast<char>(code >> 8);
  bytes[n++] = static_cast<char>(code);
  Print(colour, {bytes, n}, false);
}

void TextLabel::Printf(uint16_t colour, const char* format, ...) {
  char text[kPrintfMax];
  va_list args;
  va_start(args, format);
  FormatBounded(text, format, args);
  va_end(args);
  Print(colour, text, false);
}

void TextLabel::PrintfWithWait(uint16_t colour, const char* format, ...) {
  char text[kPrintfMax];
  va_list args;
  va_start(args, format);
  FormatBounded(text, format, args);
  va_end(args);
  Print(colour, text, true);
}

// The 5-5-5 value goes to FillRect unwidened, unlike the text colours. The pen stays where it is.
void TextLabel::Clear(uint16_t colour) { FillRect(nullptr, colour, 0); }

TextBox::TextBox(int32_t width, int32_t height, int32_t colour, int32_t left, int32_t right, int32_t top,
                 int32_t bottom)
    : colour_(colour) {
  // A size that leaves nothing of a canvas gives that canvas no pixels (CanvasSprite16).
  backdrop_ = new CanvasSprite16(width - 2 * kInset, height - 2 * kInset);
  backdrop_->SetPos(kInset, kInset);
  backdrop_->Params().mode = BltMode(BlitOp::Blend);
  backdrop_->Params().level = kWidgetLevel;
  frame_ = new PanelSprite16(width, height);
  frame_->SetPos(0, 0);
  // With width 200 and margins 10 and 20 the label is 170 wide.
  label_ = new TextLabel(width - left - right, height - top - bottom);
  label_->SetPos(static_cast<float>(left), static_cast<float>(top));
  AddChild(backdrop_);
  AddChild(frame_);
  AddChild(label_);
}

void TextBox::DrawStringAt(int32_t x, int32_t y, uint16_t colour, std::string_view text) {
  label_->SetPen(x, y);
  label_->DrawString(colour, text);
}

// A zero or negative count makes an empty list, after which SetChoices and MoveBar ignore every
// index.
ChoiceBox::ChoiceBox(int32_t width, int32_t height, int32_t count)
    : TextBox(width, height, 0, kInset, kInset, kInset, kInset), choices_(count > 0 ? size_t(count) : 0) {
  bar_ = new CanvasSprite16(width - 2 * kInset, kBarHeight);
  bar_->FillRect(nullptr, 0xFFFFFF, 0);
  bar_->Params().mode = BltMode(BlitOp::Blend);
  bar_->Params().level = kWidgetLevel;
  bar_->SetPos(kInset, kInset);
  // Inserted relative to the label, because a bar appended last would cover the text.
  InsertChild(bar_, Label());
}

void ChoiceBox::SetChoices(int32_t index, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (index < 0 || index >= ChoiceCount()) return;
  choices_[size_t(index)] = {x, y, x + w, y + h};
}

// Only the rectangle's left and top are used; the bar keeps its size whatever the choice's extent.
void ChoiceBox::MoveBar(int32_t index) {
  if (index < 0 || index >= ChoiceCount()) return;
  const Rect& r = choices_[size_t(index)];
  bar_->SetPos(static_cast<float>(r.left), static_cast<float>(r.top));
}

TextBox* MakeColoredTextBox(int32_t width, int32_t height, int32_t index, int32_t left, int32_t right, int32_t top,
                            int32_t bottom) {
  auto* box = new TextBox(width, height, index, left, right, top, bottom);
  box->Backdrop()->Params().mode = BltMode(BlitOp::Copy);
  box->Frame()->Params().mode = kBltSourceAlpha;
  // Index 2 picks 0x218A and index 7 falls back to 0x0000, though Colour() still reports the index
  // as passed.
  const uint16_t colour = kTextBoxColours[index >= 0 && index < 4 ? index : 0];
  box->Backdrop()->FillRect(nullptr, colour, 1);
  box->SetFillColour(static_cast<int16_t>(colour));
  return box;
}
