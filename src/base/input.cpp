#include "base/input.h"

#include "platform/clock.h"
#include "platform/input_device.h"

namespace {
InputSnapshot snapshot;
}  // namespace

InputSnapshot& InputState() { return snapshot; }
bool TypedCharReported = false;

const std::array<KeyTableRow, 24> KeyTable = {{
    {kKeyMouseLeft, 0x1000},
    {kKeyMouseRight, 0x2000},
    {kKeyMouseMiddle, 0x4000},
    {0xC8, 0x1},
    {0xD0, 0x2},
    {0xCB, 0x4},
    {0xCD, 0x8},
    {0x48, 0x1},
    {0x50, 0x2},
    {0x4B, 0x4},
    {0x4D, 0x8},
    {0x9C, 0x10},
    {0x1C, 0x10},
    {0x01, 0x20},
    {0x52, 0x20},
    {0x4F, 0x40},
    {0x51, 0x80},
    {0x47, 0x10000},
    {0x2A, 0x10000},
    {0x49, 0x20000},
    {0x36, 0x20000},
    {0x58, 0x10000000},
    {0x1D, 0x40000},
    {0x9D, 0x80000},
}};

namespace {

constexpr int kClientWidth = 800;
constexpr int kClientHeight = 600;

struct RepeatCounter {
  uint8_t delay = 16;
  uint8_t interval = 0;
};

KeyBits keysDown, keysPressed, keysReleased, keysRepeat;
std::array<RepeatCounter, kKeyCount> counters;
std::array<uint8_t, 256> keyboardState;
MouseDelta lastMouse;
// The tick in microseconds: the clock counts whole milliseconds and a tick is 16 2/3 of them.
uint64_t tickUs = 16667;
// The clock at the last repeat step and how far past the last tick boundary it was.
uint32_t lastRepeatMs = 0;
uint64_t carriedUs = 0;

}  // namespace

int InitInput(const InputParams& params) {
  tickUs = params.tickSeconds >= 1e-6f ? uint64_t(double(params.tickSeconds) * 1e6 + 0.5) : 1;
  AcquireInputDevices();
  ResetInput();
  return 1;
}

void ResetInput() {
  keysDown = keysPressed = keysReleased = keysRepeat = KeyBits{};
  keyboardState.fill(0);
  counters.fill(RepeatCounter{});
  lastRepeatMs = TimeGetTime();
  carriedUs = 0;
}

void ReacquireInput() { AcquireInputDevices(); }

void PollInput() {
  KeyBits now;
  if (PollKeyboardDevice(keyboardState.data())) {
    for (int k = 0; k < 256; ++k) now.Set(k, (keyboardState[size_t(k)] & 0x80) != 0);
  }
  MouseReading mouse;
  if (PollMouseDevice(&mouse)) {
    for (int b = 0; b < 3; ++b) now.Set(kKeyMouseLeft + b, (mouse.buttons[b] & 0x80) != 0);
    lastMouse = MouseDelta{mouse.dx, mouse.dy, mouse.wheel};
  }
  for (size_t i = 0; i < now.bytes.size(); ++i) {
    keysPressed.bytes[i] = uint8_t(now.bytes[i] & ~keysDown.bytes[i]);
    keysReleased.bytes[i] = uint8_t(keysDown.bytes[i] & ~now.bytes[i]);
  }
  keysDown = now;
}

void UpdateKeyRepeat() {
  for (int k = 0; k < kKeyCount; ++k) {
    RepeatCounter& c = counters[size_t(k)];
    if (!keysDown.Test(k)) {
      keysRepeat.Set(k, false);
      c = RepeatCounter{};
    } else if (c.delay != 0) {
      keysRepeat.Set(k, c.delay == 16);
      --c.delay;
    } else if (c.interval == 0) {
      keysRepeat.Set(k, true);
      c.interval = 3;
    } else {
      keysRepeat.Set(k, false);
      --c.interval;
    }
  }
}

void UpdateInput() {
  PollInput();
  uint32_t now = TimeGetTime();
  uint64_t elapsedUs = uint64_t(now - lastRepeatMs) * 1000 + carriedUs;
  if (elapsedUs >= tickUs) {
    // One step however many ticks passed; the next tick counts from the last boundary, not from now.
    UpdateKeyRepeat();
    lastRepeatMs = now;
    carriedUs = elapsedUs % tickUs;
  } else {
    keysRepeat = KeyBits{};
  }
}

bool QuitKeyDown() { return PeekKeyboardKey(kKeyF12); }

bool IsKeyDown(int key) { return key >= 0 && key < kKeyCount && keysDown.Test(key); }
bool IsKeyPressed(int key) { return key >= 0 && key < kKeyCount && keysPressed.Test(key); }
bool IsKeyReleased(int key) { return key >= 0 && key < kKeyCount && keysReleased.Test(key); }
bool IsKeyRepeat(int key) { return key >= 0 && key < kKeyCount && keysRepeat.Test(key); }
void GetMouseDelta(MouseDelta* out) { *out = lastMouse; }

void ReadInputState(InputSnapshot& state) {
  UpdateInput();
  state.held = state.pressed = state.released = state.repeat = 0;
  for (const KeyTableRow& row : KeyTable) {
    if (keysDown.Test(row.key)) state.held |= row.bit;
    if (keysPressed.Test(row.key)) state.pressed |= row.bit;
    if (keysReleased.Test(row.key)) state.released |= row.bit;
    if (keysRepeat.Test(row.key)) state.repeat |= row.bit;
  }
  int32_t x = 0, y = 0;
  bool over = PointerClientPosition(&x, &y);
  bool inside = over && x >= 0 && y >= 0 && x < kClientWidth && y < kClientHeight;
  if (inside) {
    state.pointerX = x;
    state.pointerY = y;
  }
  state.wheel = lastMouse.wheel;
  if (!inside) {
    // A click outside the client area is no advance press.
    state.held &= ~uint32_t(kInputMouseButtons);
    state.pressed &= ~uint32_t(kInputMouseButtons);
    state.repeat &= ~uint32_t(kInputMouseButtons);
  }
  if (TypedCharReported) {
    state.held |= kInputTypedChar;
    TypedCharReported = false;
  }
}
