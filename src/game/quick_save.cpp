#include "game/quick_save.h"

#include "base/debug.h"
#include "base/services.h"
#include "game/save_slot.h"
#include "platform/file.h"

int RotateQuickSaves() {
  if (SaveSlotExists(kLastQuickSlot) && !RemoveFile(SaveSlotPath(kLastQuickSlot))) {
    DebugPrintf("quick save: cannot remove slot %d\n", kLastQuickSlot);
    return 0;
  }
  // Stopping at a slot that will not move keeps the older one it would have replaced.
  for (int n = kLastQuickSlot - 1; n >= kFirstQuickSlot; --n) {
    if (!SaveSlotExists(n)) continue;
    if (!RenameFile(SaveSlotPath(n), SaveSlotPath(n + 1))) {
      DebugPrintf("quick save: cannot move slot %d\n", n);
      return 0;
    }
  }
  return RenameFile(kQuickSavePath, SaveSlotPath(kFirstQuickSlot)) ? 1 : 0;
}

int QuickSave(const GuiScript& gui) {
  if (!WriteSaveFile(gui, kQuickSavePath, "")) return 0;
  return RotateQuickSaves();
}

int FindNewestQuickSave() {
  for (int n = kFirstQuickSlot; n <= kLastQuickSlot; ++n)
    if (SaveSlotExists(n)) return n - 1;
  return -1;
}
