// The Dear ImGui set-up that every window of the game draws with: the game window (menu bar,
// dialogs, message boxes) and a message box's window of its own.
#pragma once
#include <cstdint>
#include <vector>

struct ImGuiContext;

// The pixel size of the Japanese font of the menu bar, dialogs and message boxes.
constexpr float kWindowFontSize = 16.0f;

// Makes an ImGui context and makes it the current one: no ini or log file, SDL scancodes as its key
// indices, the light style, and the Japanese font with printable ASCII and these characters.
ImGuiContext* CreateWindowImGui(const std::vector<char32_t>& characters);

// Starts a frame of the current context over an output of this size. Its time step is the time since
// *lastMs, at least half a millisecond and at most a second; *lastMs becomes now.
void BeginWindowImGuiFrame(int width, int height, uint32_t* lastMs);

// ImGui's index of an SDL mouse button (0 left, 1 right, 2 middle), -1 for the others.
int SdlButtonIndex(uint8_t button);
