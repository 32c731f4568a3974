/*
 * Builds a window from a background canvas with a text pane above it, and decorates the background
 * on request. Opening and closing create an effect task and step it until it ends, so both calls
 * return only once the effect is over.
 */
#include "scene/text_window.h"

#include "scene/canvas_sprite.h"
#include "scene/task_run.h"
#include "scene/text_pane.h"
#include "scene/widget_resources.h"

TextWindow::TextWindow(int32_t width, int32_t height, int32_t left, int32_t right, int32_t top, int32_t bottom,
                       int32_t antialias)
    : background_(new CanvasSprite(width, height)), pane_(new TextPane(width - left - right, height - top - bottom)) {
  background_->Params().mode = BltMode(BlitOp::Blend);
  background_->Params().level = 128;
  background_->FillRect(nullptr, 0, 255);
  AddChild(background_);
  pane_->SetPos(float(left), float(top));
  pane_->SetPen(0, 0);
  AddChild(pane_);
  if (antialias) pane_->SetStyle(pane_->GetStyle() | kTextAntialiased);
}

// The holder owns the task: if an exception interrupts the stepping, freeing the task restores the
// window.
void TextWindow::Open() { RunTaskToEnd(ACTHolder(MakeOpenAct())); }

void TextWindow::Close() { RunTaskToEnd(ACTHolder(MakeCloseAct())); }

void TextWindow::SetFrameStyle(int32_t style, uint32_t colour) {
  background_->FillRect(nullptr, colour, 1);
  if ((style == 1 || style == 2) && SystemImage) {
    // Each style has four 16-pixel corners side by side, ordered as in the table above. Style 2
    // takes its bottom-right corner from x 240 to 256.
    const int32_t sheetX = style == 1 ? 128 : 192;
    const int32_t w = background_->Dib::GetWidth(), h = background_->GetRows();
    const int32_t corners[4][2] = {{0, 0}, {w - 16, 0}, {0, h - 16}, {w - 16, h - 16}};
    BltParams params;
    params.mode = BltMode(BlitOp::Add, kPolicyAlphaCut, kBltSourceAlpha);
    params.level = 0;
    for (int i = 0; i < 4; ++i) {
      const Rect source{sheetX + 16 * i, 0, sheetX + 16 * i + 16, 16};
      background_->Blt(corners[i][0], corners[i][1], SystemImage, &source, nullptr, &params);
    }
  }
  background_->Params().mode = BltMode(BlitOp::Blend, 0, kBltSourceAlpha);
  // The mode was written straight into Params(), so the change is announced here.
  background_->MarkChanged(kChangeAppearance);
  frameStyle = style;
  frameColour = colour;
}
