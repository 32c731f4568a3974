// The quick-save ring: slots 91 to 99, 91 the newest. A quick save is written whole to
// "save/quick.dat" first and joins the ring only once it is complete.
#pragma once

inline constexpr int kFirstQuickSlot = 91;
inline constexpr int kLastQuickSlot = 99;
inline constexpr const char* kQuickSavePath = "save/quick.dat";

// Moves every quick save one slot older (the oldest, in 99, goes) and puts "save/quick.dat" in 91.
// Missing slots are passed over, so the others keep their order. 0 when the oldest cannot be
// removed or a slot that exists cannot be moved; no save is ever renamed over another.
int RotateQuickSaves();
class GuiScript;

// 1 when the new quick save of the running game is in place as slot 91.
int QuickSave(const GuiScript& gui);
// Slot index (number - 1) of the newest quick save, or -1 when there is none.
int FindNewestQuickSave();
