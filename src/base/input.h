// Keyboard and mouse input: 264-bit key sets (the system's key codes 0-255, then the left, right
// and middle mouse buttons at 256-258) for keys down, newly pressed, released and a repeat pulse
// counted in ticks, folded once per frame through the key table into the four words of the
// snapshot every screen and wait reads.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// Logical keys of the snapshot words.
enum InputBits : uint32_t {
  kInputUp = 0x1,
  kInputDown = 0x2,
  kInputLeft = 0x4,
  kInputRight = 0x8,
  kInputEnter = 0x10,
  kInputEscape = 0x20,
  kInputPad1 = 0x40,
  kInputPad3 = 0x80,
  kInputLeftClick = 0x1000,
  kInputRightClick = 0x2000,
  kInputMiddleClick = 0x4000,
  kInputLeftShift = 0x10000,
  kInputRightShift = 0x20000,
  kInputLeftCtrl = 0x40000,
  kInputRightCtrl = 0x80000,
  kInputF12 = 0x10000000,
  kInputTypedChar = 0x40000000,
  kInputMouseButtons = 0x7000,
  kInputAdvanceMask = 0x3030,  // left or right click, Enter, Esc or keypad 0
  kInputSkipMask = 0x32000,    // right click, either Shift (keypad 7 or 9)
};

inline constexpr int kKeyCount = 264;
inline constexpr int kKeyMouseLeft = 256;
inline constexpr int kKeyMouseRight = 257;
inline constexpr int kKeyMouseMiddle = 258;
inline constexpr int kKeyF12 = 0x58;

// Bit i is bit 0x80 >> (i mod 8) of byte i / 8.
struct KeyBits {
  std::array<uint8_t, 33> bytes{};
  bool Test(int key) const { return (bytes[size_t(key) / 8] & (0x80u >> (key % 8))) != 0; }
  void Set(int key, bool on) {
    uint8_t bit = uint8_t(0x80u >> (key % 8));
    if (on)
      bytes[size_t(key) / 8] |= bit;
    else
      bytes[size_t(key) / 8] &= uint8_t(~bit);
  }
};

struct InputSnapshot {
  uint32_t held = 0;
  uint32_t pressed = 0;
  uint32_t released = 0;
  uint32_t repeat = 0;
  uint8_t typedChar = 0;  // low byte of the last WM_CHAR (the window writes it)
  uint32_t keyData = 0;   // that WM_CHAR's key data
  int32_t pointerX = 0;   // client coordinates, kept while the pointer is outside
  int32_t pointerY = 0;
  int32_t wheel = 0;  // wheel movement of the last poll (120 a notch)
};

// The frame's snapshot every screen and wait reads.
InputSnapshot& InputState();
// Set by the window when a character was typed; the next snapshot reports it and clears it.
extern bool TypedCharReported;

struct InputParams {
  float tickSeconds = 1.0f / 60.0f;
};

struct KeyTableRow {
  int key;
  uint32_t bit;
};
extern const std::array<KeyTableRow, 24> KeyTable;

// Always succeeds on our devices: stores the tick and resets the sets.
int InitInput(const InputParams& params);
void ResetInput();
void ReacquireInput();
void PollInput();
void UpdateKeyRepeat();
void UpdateInput();
bool IsKeyDown(int key);
bool IsKeyPressed(int key);
bool IsKeyReleased(int key);
bool IsKeyRepeat(int key);
struct MouseDelta {
  int32_t x = 0, y = 0, wheel = 0;
};
void GetMouseDelta(MouseDelta* out);
// The frame's snapshot (the frame function calls it once per frame).
void ReadInputState(InputSnapshot& state);
// F12 is down on the keyboard now; for the pumps that take no snapshot, which must not eat the
// presses the next snapshot reports.
bool QuitKeyDown();

// The input waits over the frame wait. mode bit 0 ends on an advance press, bit 1 while a skip key
// is held; they answer the word that ended them, 0 when frames or time ran out. Every key pressed
// during the wait (the OR of its frames' pressed words) goes to *pressedDuring when given; the
// snapshot stays as the last frame took it.
uint32_t WaitInput(int frames, int mode, uint32_t* pressedDuring = nullptr);
uint32_t WaitInputTimeout(uint32_t milliseconds, int mode, uint32_t* pressedDuring = nullptr);
uint32_t WaitClickRelease(uint32_t* pressedDuring = nullptr);
// WaitInputTimeout, then frames until no advance key or button is held any more, so that the press
// that ended it does not reach the next wait.
uint32_t WaitInputTimeoutReleased(uint32_t milliseconds, int mode, uint32_t* pressedDuring = nullptr);
