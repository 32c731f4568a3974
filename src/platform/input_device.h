// The keyboard and the mouse as the input layer polls them: a 256-byte key state indexed by the
// system's key codes (the DirectInput scan codes: 0x1C Enter, 0xC8 cursor up, 0x9D right Ctrl...),
// three mouse buttons, the movement since the last poll and the pointer in client coordinates.
// The window feeds them from SDL's events, or from a scripted input source in tests; so both give
// the same words.
#pragma once
#include <array>
#include <cstdint>

struct MouseReading {
  int32_t dx = 0, dy = 0, wheel = 0;
  uint8_t buttons[4] = {};  // 0x80 when down: left, right, middle
};

// F12, which quits wherever it is pressed, in the system's key codes.
inline constexpr int kKeyF12 = 0x58;

// The system's key code for an SDL scancode (0 when it has none) and back.
int KeyCodeFromScancode(int sdlScancode);
int ScancodeFromKeyCode(int keyCode);

// The devices of one application's input, fed by the window layer it is handed to
// (WindowMessages::SetInputDevice) and polled by the input layer.
class InputDevice {
 public:
  // False (and all keys up) while the devices are not acquired: the window is not in the foreground.
  bool PollKeyboard(uint8_t state[256]);
  bool PollMouse(MouseReading* out);
  // Whether the key would read as down at the next poll, without polling (the latches stay).
  bool PeekKey(int keyCode) const;
  // Acquires the devices again when the window is in the foreground.
  void Acquire();
  // The pointer in client coordinates; false when it is not over the window's client area (outside
  // the window, over the menu bar, or over an open menu), the position then being the last one
  // known.
  bool PointerClientPosition(int32_t* x, int32_t* y) const;

  // The window's feed. A press fed with latch reads as down at the next poll even when it was
  // released before it, so a quick tap (down and up within one frame) is not lost; the window feeds
  // presses the game is not meant to see (a click on a menu or a message box) without it.
  void Key(int keyCode, bool down, bool latch = true);
  void Button(int index, bool down, bool latch = true);
  void Motion(int32_t dx, int32_t dy);
  void Wheel(int32_t delta);
  void Pointer(int32_t x, int32_t y, bool overClient);
  void Focus(bool foreground);
  void Reset();

 private:
  std::array<uint8_t, 256> keys_{};
  std::array<uint8_t, 3> buttons_{};
  std::array<uint8_t, 256> keysLatched_{};  // pressed with latch since the last poll
  std::array<uint8_t, 3> buttonsLatched_{};
  int32_t dx_ = 0, dy_ = 0, wheel_ = 0;
  int32_t pointerX_ = 0, pointerY_ = 0;
  bool overClient_ = false;
  bool foreground_ = true;
  bool acquired_ = true;
};
