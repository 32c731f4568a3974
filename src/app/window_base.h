// A window bound to an object: every message of the window goes to the object's HandleMessage.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/game_window.h"
#include "platform/window_message.h"

class WindowBase : public WindowProcedure {
 public:
  WindowBase() = default;
  WindowBase(const WindowBase&) = delete;
  WindowBase& operator=(const WindowBase&) = delete;
  // Destroys the window when it still exists.
  ~WindowBase() override;

  // Opens the window with this object as its procedure, then sends it WM_CREATE.
  bool Create(std::string_view titleCp932, int clientWidth, int clientHeight, Menu* menu);
  void Destroy();
  GameWindow* Window() const { return window_; }
  bool Destroyed() const { return destroyed_; }

  virtual void OnCreate() {}
  // The default handling of what a window does not handle itself.
  intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

 private:
  GameWindow* window_ = nullptr;
  bool destroyed_ = false;
};
