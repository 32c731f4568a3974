// The run loop's seam to the frame loop, and the label lookup its jumps share.
#pragma once
#include <cstdint>
#include <string_view>

class ScriptCommand;
class TextScript;

// What the run loop needs to service a parked task: one frame wait and the held-keys word of the
// input snapshot. The application's frame side implements it.
class ParkedTaskFrame {
 public:
  virtual ~ParkedTaskFrame() = default;
  virtual void RunFrame() = 0;
  virtual uint32_t HeldKeys() const = 0;
};

// Left Shift, keypad 7 and left Ctrl: held, they tell a parked task to hurry (message 0x8000).
inline constexpr uint32_t kParkedTaskHurryKeys = 0x50000;
inline constexpr uint32_t kParkedTaskHurryMessage = 0x8000;

// The page break in front of the label; a missing label is a script error.
ScriptCommand* LabelTarget(const TextScript& script, std::string_view label);
