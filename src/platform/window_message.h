// The window messages the game's window objects handle, as the platform layer delivers them: the
// window layer turns SDL events, menu clicks and accelerators into these, and the game's handlers
// answer them one at a time from the message pump.
#pragma once
#include <cstdint>

enum WindowMessageId : uint32_t {
  WM_CREATE = 0x0001,
  WM_DESTROY = 0x0002,
  WM_ACTIVATE = 0x0006,
  WM_PAINT = 0x000F,
  WM_CLOSE = 0x0010,
  WM_ACTIVATEAPP = 0x001C,
  WM_SETCURSOR = 0x0020,
  WM_NCDESTROY = 0x0082,
  WM_CHAR = 0x0102,
  WM_COMMAND = 0x0111,
  WM_MOUSEMOVE = 0x0200,
};

// Low word of WM_ACTIVATE's wParam.
enum : uint32_t { WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2 };
// Hit-test code of WM_SETCURSOR's lParam low word: the client area.
inline constexpr uint32_t HTCLIENT = 1;

struct WindowMessage {
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

inline constexpr uint32_t LowWord(uintptr_t v) { return static_cast<uint32_t>(v & 0xFFFF); }
inline constexpr uint32_t HighWord(uintptr_t v) { return static_cast<uint32_t>((v >> 16) & 0xFFFF); }
inline constexpr intptr_t MakeLParam(uint32_t low, uint32_t high) {
  return static_cast<intptr_t>((low & 0xFFFF) | (high & 0xFFFF) << 16);
}

// The object a window's messages go to.
class WindowProcedure {
 public:
  virtual ~WindowProcedure() = default;
  virtual intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
};
