/*
 * Draws frames into a 32-bit back surface; Present renders and commits at counter 0, otherwise it
 * only counts down.
 */
#include "scene/buffered_screen.h"

#include "surface/surface.h"

BufferedScreen* MainScreen = nullptr;

void BufferedScreen::SetSize(int32_t width, int32_t height) {
  SetBackSurface(CreateSurface(32));
  Screen::SetSize(width, height);
}

Surface* BufferedScreen::Snapshot() { return back_ ? back_->Duplicate(2, nullptr) : nullptr; }

void BufferedScreen::Present(DrawContext* context) {
  rendered_ = skipCounter_ == 0;
  if (rendered_) {
    DrawContext copy = context ? *context : DrawContext{};
    copy.target = back_;
    Render(copy.presenter, 0, &copy, 1);
    HandleMessage(Msg::CommitDirty, 0, 0);
    ResetList();
  }
  // With skipInterval_ 2 the counter runs 0, 2, 1, 0: one frame drawn, two skipped.
  skipCounter_ = skipCounter_ == 0 ? skipInterval_ : skipCounter_ - 1;
}
