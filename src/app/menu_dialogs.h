// The menu commands that open the game's dialogs.
#pragma once
#include <cstdint>

struct FrameState;
struct GameData;

// Runs the dialog of a menu command; false for a command that opens none.
bool RunMenuDialog(uint32_t id, GameData& game, FrameState& frame);
