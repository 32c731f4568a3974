/*
 * Passes the frame function's calls on: updating and drawing go to WorldRoot, skip values and
 * repaints to MainScreen. While the object a call needs is null, it does nothing or answers false
 * or 0.
 */
#include "app/screen_frame.h"

#include "platform/game_window.h"
#include "platform/presenter.h"
#include "scene/buffered_screen.h"
#include "scene/draw_context.h"
#include "scene/node_message.h"
#include "scene/transform_group.h"

void ScreenFrame::Update() {
  if (WorldRoot) WorldRoot->Update();
}

bool ScreenFrame::Draw() {
  if (!WorldRoot || !MainScreen) return false;
  DrawContext context;
  context.presenter = GameWindow::Get().Screen().FramePresenter();
  WorldRoot->Draw(&context);
  // Read after the tree is drawn, so that the answer can reflect this frame's present.
  return MainScreen->LastPresentRendered();
}

int32_t ScreenFrame::SkipReload() const { return MainScreen ? MainScreen->SkipInterval() : 0; }

int32_t ScreenFrame::SkipCounter() const { return MainScreen ? MainScreen->SkipCounter() : 0; }

void ScreenFrame::SetSkip(int32_t reload, int32_t counter) {
  if (MainScreen) MainScreen->SetSkip(reload, counter);
}

void ScreenFrame::Repaint(const Rect& rect) {
  if (!MainScreen) return;
  Rect copy = rect;
  MainScreen->HandleMessage(Msg::RepaintRect, ToArg(&copy), ToArg(GameWindow::Get().Screen().FramePresenter()));
}
