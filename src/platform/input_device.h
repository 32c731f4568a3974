// The keyboard and the mouse as the input layer polls them: a 256-byte key state indexed by the
// system's key codes (the DirectInput scan codes: 0x1C Enter, 0xC8 cursor up, 0x9D right Ctrl...),
// three mouse buttons, the movement since the last poll and the pointer in client coordinates.
// The window feeds them from SDL's events, or from a scripted input source in tests; so both give
// the same words.
#pragma once
#include <cstdint>

struct MouseReading {
  int32_t dx = 0, dy = 0, wheel = 0;
  uint8_t buttons[4] = {};  // 0x80 when down: left, right, middle
};

// False (and all keys up) while the devices are not acquired: the window is not in the foreground.
bool PollKeyboardDevice(uint8_t state[256]);
bool PollMouseDevice(MouseReading* out);
// Whether the key would read as down at the next poll, without polling (the latches stay).
bool PeekKeyboardKey(int keyCode);
// Acquires the devices again when the window is in the foreground.
void AcquireInputDevices();
// The pointer in client coordinates; false when it is not over the window's client area (outside
// the window, over the menu bar, or over an open menu), the position then being the last one known.
bool PointerClientPosition(int32_t* x, int32_t* y);

// The system's key code for an SDL scancode (0 when it has none) and back.
int KeyCodeFromScancode(int sdlScancode);
int ScancodeFromKeyCode(int keyCode);

// Fed by the window layer. A press fed with latch reads as down at the next poll even when it was
// released before it, so a quick tap (down and up within one frame) is not lost; the window feeds
// presses the game is not meant to see (a click on a menu or a message box) without it.
struct InputDeviceFeed {
  static void Key(int keyCode, bool down, bool latch = true);
  static void Button(int index, bool down, bool latch = true);
  static void Motion(int32_t dx, int32_t dy);
  static void Wheel(int32_t delta);
  static void Pointer(int32_t x, int32_t y, bool overClient);
  static void Focus(bool foreground);
  static void Reset();
};
