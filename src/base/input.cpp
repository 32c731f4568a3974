/*
 * Polls the keyboard and mouse, turns the readings into key sets and folds those through the key
 * table into the words that readers see. ReadInputState drives the chain: UpdateInput polls,
 * compares the new down set with the previous one to find presses and releases, then steps the
 * repeat counters if a tick has passed. Those edges last for one poll, so an extra poll between
 * two snapshots would lose presses.
 */
#include "base/input.h"

#include "platform/clock.h"

// Rows may share a bit and the fold ORs them: 0xC8 and 0x48 both give 0x1, which stays held until
// both keys are up.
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

}  // namespace

int Input::InitInput(const InputParams& params) {
  // The floor of 1 keeps the remainder in UpdateInput from dividing by zero; 1/60 s becomes 16667.
  tickUs_ = params.tickSeconds >= 1e-6f ? uint64_t(double(params.tickSeconds) * 1e6 + 0.5) : 1;
  device_.Acquire();
  ResetInput();
  return 1;
}

void Input::ResetInput() {
  down_ = pressed_ = released_ = repeat_ = KeyBits{};
  keyboardState_.fill(0);
  counters_.fill(RepeatCounter{});
  lastRepeatMs_ = TimeGetTime();
  carriedUs_ = 0;
}

void Input::ReacquireInput() { device_.Acquire(); }

void Input::PollInput() {
  // Starts empty, so a device that fails to poll counts as having every key up, and keys held
  // before that show as released.
  KeyBits now;
  if (device_.PollKeyboard(keyboardState_.data())) {
    for (int k = 0; k < 256; ++k) now.Set(k, (keyboardState_[size_t(k)] & 0x80) != 0);
  }
  MouseReading mouse;
  if (device_.PollMouse(&mouse)) {
    for (int b = 0; b < 3; ++b) now.Set(kKeyMouseLeft + b, (mouse.buttons[b] & 0x80) != 0);
    lastMouse_ = MouseDelta{mouse.dx, mouse.dy, mouse.wheel};
  }
  for (size_t i = 0; i < now.bytes.size(); ++i) {
    pressed_.bytes[i] = uint8_t(now.bytes[i] & ~down_.bytes[i]);
    released_.bytes[i] = uint8_t(down_.bytes[i] & ~now.bytes[i]);
  }
  down_ = now;
}

void Input::UpdateKeyRepeat() {
  for (int k = 0; k < kKeyCount; ++k) {
    RepeatCounter& c = counters_[size_t(k)];
    if (!down_.Test(k)) {
      repeat_.Set(k, false);
      c = RepeatCounter{};
    } else if (c.delay != 0) {
      // A held key pulses on step 1, stays silent while delay runs from 15 down to 1, pulses on
      // step 17 and then on every fourth step: 21, 25.
      repeat_.Set(k, c.delay == 16);
      --c.delay;
    } else if (c.interval == 0) {
      repeat_.Set(k, true);
      c.interval = 3;
    } else {
      repeat_.Set(k, false);
      --c.interval;
    }
  }
}

void Input::UpdateInput() {
  PollInput();
  uint32_t now = TimeGetTime();
  // The unsigned difference survives a wrap of the clock. With a tick of 16667, 40 ms gives 40000:
  // one step, and 6666 is carried over.
  uint64_t elapsedUs = uint64_t(now - lastRepeatMs_) * 1000 + carriedUs_;
  if (elapsedUs >= tickUs_) {
    // One step however many ticks passed; the next tick counts from the last boundary, not from now.
    UpdateKeyRepeat();
    lastRepeatMs_ = now;
    carriedUs_ = elapsedUs % tickUs_;
  } else {
    // Cleared between ticks, so that a pulse shows in one frame only.
    repeat_ = KeyBits{};
  }
}

bool Input::QuitKeyDown() const { return device_.PeekKey(kKeyF12); }

bool Input::IsKeyDown(int key) const { return key >= 0 && key < kKeyCount && down_.Test(key); }
bool Input::IsKeyPressed(int key) const { return key >= 0 && key < kKeyCount && pressed_.Test(key); }
bool Input::IsKeyReleased(int key) const { return key >= 0 && key < kKeyCount && released_.Test(key); }
bool Input::IsKeyRepeat(int key) const { return key >= 0 && key < kKeyCount && repeat_.Test(key); }
void Input::GetMouseDelta(MouseDelta* out) const { *out = lastMouse_; }

void Input::NoteTypedChar(uint8_t character, uint32_t keyData) {
  typedCharReported_ = true;
  state_.typedChar = character;
  state_.keyData = keyData;
}

void Input::ReadInputState() {
  UpdateInput();
  state_.held = state_.pressed = state_.released = state_.repeat = 0;
  for (const KeyTableRow& row : KeyTable) {
    if (down_.Test(row.key)) state_.held |= row.bit;
    if (pressed_.Test(row.key)) state_.pressed |= row.bit;
    if (released_.Test(row.key)) state_.released |= row.bit;
    if (repeat_.Test(row.key)) state_.repeat |= row.bit;
  }
  int32_t x = 0, y = 0;
  bool over = device_.PointerClientPosition(&x, &y);
  bool inside = over && x >= 0 && y >= 0 && x < kClientWidth && y < kClientHeight;
  if (inside) {
    state_.pointerX = x;
    state_.pointerY = y;
  }
  state_.wheel = lastMouse_.wheel;
  if (!inside) {
    // A click outside the client area is no advance press.
    state_.held &= ~uint32_t(kInputMouseButtons);
    // The released word keeps its mouse bits, so letting a button go outside is still reported.
    state_.pressed &= ~uint32_t(kInputMouseButtons);
    state_.repeat &= ~uint32_t(kInputMouseButtons);
  }
  if (typedCharReported_) {
    state_.held |= kInputTypedChar;
    typedCharReported_ = false;
  }
}
