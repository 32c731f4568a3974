// The save slot files "save/save%02d.dat" of the running game. Slot numbers run from 1 to 99; the
// slot index that lists and load requests use is the number - 1.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "game/save_slot_format.h"

struct GameData;
class GuiScript;

// "save/save%02d.dat"; empty for a number outside 1 to 99.
std::string SaveSlotPath(int slotNumber);

// Writes a complete slot file from the script it is given (its page, its display's thumbnail, its
// session's screen state, its committed variables; the back log is stored empty) through a
// temporary file. 1 written, 0 not (the file that was there is left as it was).
int WriteSaveFile(const GuiScript& gui, std::string_view path, std::string_view comment);
int SaveToSlot(const GuiScript& gui, int slotNumber, std::string_view comment);
// Restores the session's blocks, back log and resume page and the variables (committed too).
// False, with nothing changed, when the file cannot be read or fails the checks, or its page is no
// page of the script that the run could resume from.
bool LoadSaveSlot(int slotNumber, GuiScript& gui);
// Tells the player that the slot could not be loaded.
void ShowLoadFailure(int slotNumber);
// Before a load request unwinds the game in progress: whether the slot's file reads, passes the
// checks and holds a page of the running script (any page when none runs). When not, the player is
// told and the game goes on where it was.
bool CheckSlotLoadable(const GameData& game, int slotNumber);

int SaveSlotExists(int slotNumber);
// 1 after reading the head (comment and time), 0 when the file cannot be read or is shorter.
int ReadSaveSlotHeader(int slotNumber, std::span<uint8_t, kSaveListHeadSize> out);
// 1 after reading the thumbnail block (a packed DIB), 0 when the file cannot be read, is shorter or
// its header is not the thumbnail's.
int ReadSaveSlotThumbnail(int slotNumber, std::span<uint8_t, kSaveThumbnailBlockSize> out);
// 0 when removed.
int DeleteSaveSlot(int slotNumber);
// Replaces the comment of an existing slot, keeping the rest; nothing happens when the slot cannot
// be read. 1 when rewritten.
int SetSaveSlotComment(int slotNumber, std::string_view text);
