// The quick-save ring: slots 91 to 99, 91 the newest. A quick save is written whole to
// "save/quick.dat" first and joins the ring only once it is complete. The ring then moves one step
// at a time, each a rename over the slot above, and "save/quick.next" names the next step, so a
// run that stopped in the middle (killed, or a rename refused) is finished later without losing or
// doubling a save.
#pragma once

inline constexpr int kFirstQuickSlot = 91;
inline constexpr int kLastQuickSlot = 99;
inline constexpr const char* kQuickSavePath = "save/quick.dat";
inline constexpr const char* kQuickSaveStepPath = "save/quick.next";

// Moves every quick save one slot older (the oldest, in 99, goes) and puts "save/quick.dat" in 91.
// Missing slots are passed over, so the others keep their order. 0 when the oldest cannot be
// removed or a slot that exists cannot be moved; the step reached is kept for the next try.
int RotateQuickSaves();
class GuiScript;

// Finishes a rotation that stopped in the middle: when "save/quick.dat" is a complete save, or a
// step is pending, the ring moves on from where it stopped. Called at start-up and before each quick
// save. 1 when nothing is left to do.
int FinishQuickSaveRotation();
// 1 when the new quick save of the running game is in place as slot 91.
int QuickSave(const GuiScript& gui);
// Slot index (number - 1) of the newest quick save, or -1 when there is none.
int FindNewestQuickSave();
