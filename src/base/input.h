// Keyboard and mouse input: 264-bit key sets (the system's key codes 0-255, then the left, right
// and middle mouse buttons at 256-258) for keys down, newly pressed, released and a repeat pulse
// counted in ticks, folded once per frame through the key table into the four words of the
// snapshot every screen and wait reads.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "base/frame_wait.h"
#include "platform/input_device.h"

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
  uint8_t typedChar = 0;  // low byte of the last WM_CHAR
  uint32_t keyData = 0;   // that WM_CHAR's key data
  int32_t pointerX = 0;   // client coordinates, kept while the pointer is outside
  int32_t pointerY = 0;
  int32_t wheel = 0;  // wheel movement of the last poll (120 a notch)
};

struct InputParams {
  float tickSeconds = 1.0f / 60.0f;
};

struct KeyTableRow {
  int key;
  uint32_t bit;
};
extern const std::array<KeyTableRow, 24> KeyTable;

struct MouseDelta {
  int32_t x = 0, y = 0, wheel = 0;
};

// The keyboard and the mouse of one application: the devices the window feeds, the key sets and
// repeat counters its frames poll from them, and the snapshot they fold from those. The frame state
// owns it; readers see the snapshot through InputState() (base/frame_wait.h).
class Input {
 public:
  // Always succeeds on our devices: stores the tick and resets the sets.
  int InitInput(const InputParams& params);
  void ResetInput();
  void ReacquireInput();
  void PollInput();
  void UpdateKeyRepeat();
  void UpdateInput();
  bool IsKeyDown(int key) const;
  bool IsKeyPressed(int key) const;
  bool IsKeyReleased(int key) const;
  bool IsKeyRepeat(int key) const;
  void GetMouseDelta(MouseDelta* out) const;
  // The frame's snapshot (the frame function calls it once per frame), kept as State().
  void ReadInputState();
  const InputSnapshot& State() const { return state_; }
  // A character typed into the window (WM_CHAR): the snapshot holds it at once, and the next one
  // reports it in held.
  void NoteTypedChar(uint8_t character, uint32_t keyData);
  // F12 is down on the keyboard now; for the pumps that take no snapshot, which must not eat the
  // presses the next snapshot reports.
  bool QuitKeyDown() const;
  // What the window feeds.
  InputDevice& Device() { return device_; }

 private:
  struct RepeatCounter {
    uint8_t delay = 16;
    uint8_t interval = 0;
  };

  InputDevice device_;
  KeyBits down_, pressed_, released_, repeat_;
  std::array<RepeatCounter, kKeyCount> counters_{};
  std::array<uint8_t, 256> keyboardState_{};
  MouseDelta lastMouse_;
  // The tick in microseconds: the clock counts whole milliseconds and a tick is 16 2/3 of them.
  uint64_t tickUs_ = 16667;
  // The clock at the last repeat step and how far past the last tick boundary it was.
  uint32_t lastRepeatMs_ = 0;
  uint64_t carriedUs_ = 0;
  InputSnapshot state_;
  bool typedCharReported_ = false;  // since the last snapshot
};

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
