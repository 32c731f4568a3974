// The Dear ImGui set-up that every window of the game draws with: the game window (menu bar,
// dialogs, message boxes) and a message box's window of its own.
#pragma once
#include <vector>

struct ImGuiContext;

// The pixel size of the Japanese font of the menu bar, dialogs and message boxes.
constexpr float kWindowFontSize = 16.0f;

// Makes an ImGui context and makes it the current one: no ini or log file, SDL scancodes as its key
// indices, the light style, and the Japanese font with printable ASCII and these characters.
ImGuiContext* CreateWindowImGui(const std::vector<char32_t>& characters);
