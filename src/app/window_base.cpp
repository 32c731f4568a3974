/*
 * Ties a window to the object that handles its messages, from Create to Destroy.
 */
#include "app/window_base.h"

WindowBase::~WindowBase() { Destroy(); }

bool WindowBase::Create(std::string_view titleCp932, int clientWidth, int clientHeight, Menu* menu) {
  GameWindow& window = GameWindow::Get();
  if (!window.Create(titleCp932, clientWidth, clientHeight, menu, this)) return false;
  window_ = &window;
  destroyed_ = false;
  OnCreate();
  HandleMessage(WM_CREATE, 0, 0);
  return true;
}

void WindowBase::Destroy() {
  if (!window_ || destroyed_) return;
  // Sent while window_ is still set, since HandleMessage answers 0 without it; destroyed_ then
  // turns a nested Destroy away.
  HandleMessage(WM_DESTROY, 0, 0);
  destroyed_ = true;
  window_->Destroy();
  window_ = nullptr;
}

intptr_t WindowBase::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return window_ ? window_->Messages().DefaultHandler(message, wParam, lParam) : 0;
}
