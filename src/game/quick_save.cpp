#include "game/quick_save.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

#include "base/debug.h"
#include "base/services.h"
#include "game/save_file.h"
#include "game/save_slot.h"
#include "game/save_slot_format.h"
#include "platform/file.h"

namespace {
// The steps of one rotation, run from the highest down: 99 drops the oldest when nothing is moved
// over it, 98 to 91 move that slot one up, 90 puts the new save in 91. Every step can run twice
// with the same outcome (the slot it moves is gone after the first time), so a step that was done
// but not yet recorded is harmless.
constexpr int kDropStep = kLastQuickSlot;
constexpr int kPlaceStep = kFirstQuickSlot - 1;

std::optional<int> PendingStep() {
  std::optional<std::vector<uint8_t>> bytes = ReadFileBounded(kQuickSaveStepPath, 16);
  if (!bytes) return std::nullopt;
  const char* begin = reinterpret_cast<const char*>(bytes->data());
  const char* end = begin + bytes->size();
  while (end > begin && (end[-1] == '\n' || end[-1] == '\r')) --end;
  int step = 0;
  auto [at, error] = std::from_chars(begin, end, step);
  if (error != std::errc() || at != end || step < kPlaceStep || step > kDropStep) {
    DebugPrintf("quick save: %s is not a step\n", kQuickSaveStepPath);
    return std::nullopt;
  }
  return step;
}

bool RecordStep(int step) {
  char text[8];
  const int n = std::snprintf(text, sizeof text, "%d\n", step);
  // On the disk before the step it names runs: after a power loss the record still says where the
  // ring stands.
  return ReplaceFileContents(kQuickSaveStepPath, {reinterpret_cast<const uint8_t*>(text), size_t(n)});
}

// False when the step had to change a file and could not.
bool RunStep(int step) {
  if (step == kDropStep) {
    if (SaveSlotExists(kLastQuickSlot - 1) || !SaveSlotExists(kLastQuickSlot)) return true;
    if (RemoveFile(SaveSlotPath(kLastQuickSlot))) return true;
    DebugPrintf("quick save: cannot remove slot %d\n", kLastQuickSlot);
    return false;
  }
  if (step == kPlaceStep) {
    if (!FileExists(kQuickSavePath) || RenameFile(kQuickSavePath, SaveSlotPath(kFirstQuickSlot))) return true;
    DebugPrintf("quick save: cannot move %s to slot %d\n", kQuickSavePath, kFirstQuickSlot);
    return false;
  }
  if (!SaveSlotExists(step) || RenameFile(SaveSlotPath(step), SaveSlotPath(step + 1))) return true;
  DebugPrintf("quick save: cannot move slot %d\n", step);
  return false;
}

// Runs the steps from first down; the step reached stays recorded when one fails.
int RunSteps(int first) {
  for (int step = first; step >= kPlaceStep; --step) {
    if (!RunStep(step)) return 0;
    if (step > kPlaceStep && !RecordStep(step - 1)) return 0;
  }
  RemoveFile(kQuickSaveStepPath);
  return 1;
}

bool IsCompleteSave(const char* path) {
  std::optional<std::vector<uint8_t>> bytes = ReadFileBounded(path, kSaveSlotFileLimit);
  return bytes && DecodeSaveSlot(*bytes, nullptr).has_value();
}
}  // namespace

int RotateQuickSaves() {
  std::optional<int> pending = PendingStep();
  if (!pending && !RecordStep(kDropStep)) return 0;
  return RunSteps(pending.value_or(kDropStep));
}

int FinishQuickSaveRotation() {
  std::optional<int> pending = PendingStep();
  const bool saveWaits = FileExists(kQuickSavePath);
  if (saveWaits && !IsCompleteSave(kQuickSavePath)) {
    // Never pushed into the ring: the next quick save writes over it.
    DebugPrintf("quick save: %s is not a complete save\n", kQuickSavePath);
    return 0;
  }
  if (!pending && !saveWaits) {
    if (FileExists(kQuickSaveStepPath)) RemoveFile(kQuickSaveStepPath);  // a record that names no step
    return 1;
  }
  DebugPrintf("quick save: finishing the rotation from step %d\n", pending.value_or(kDropStep));
  return RotateQuickSaves();
}

int QuickSave(const GuiScript& gui) {
  // A complete save still waiting for a ring that will not move is not written over.
  if (!FinishQuickSaveRotation() && IsCompleteSave(kQuickSavePath)) return 0;
  if (!WriteSaveFile(gui, kQuickSavePath, "")) return 0;
  return RotateQuickSaves();
}

int FindNewestQuickSave() {
  for (int n = kFirstQuickSlot; n <= kLastQuickSlot; ++n)
    if (SaveSlotExists(n)) return n - 1;
  return -1;
}
