// The menu commands that open the game's dialogs.
#pragma once
#include <cstdint>

class Display;
struct FrameState;
struct GameData;

// Runs the dialog of a menu command (the system settings tell of the display's mode: a window when
// there is none); false for a command that opens none.
bool RunMenuDialog(uint32_t id, GameData& game, FrameState& frame, const Display* display);
