// The turn selection: a banner with the turn number, then a full screen of letter buttons that
// merge by pairs as the story's variables say; the chosen button's number picks the label through
// the branch table.
#pragma once
#include <cstdint>
#include <string>

class GuiCommand;
class ScriptCommand;

// The banner's text for the turn number ("ターン%2d").
std::string TurnBannerText(int32_t turn);

ScriptCommand* RunTurnSelection(GuiCommand& command);
