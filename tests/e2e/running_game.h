// What the runner's probes see of the game WinMain runs: its game data and the pass's script, both
// null when none runs.
#pragma once
#include "app/game_app.h"
#include "game/game_data.h"
#include "game/gui_script.h"

inline GameData* RunningGame() {
  GameApp* app = RunningApp();
  return app ? &app->game : nullptr;
}

// The game's menu, null before the window opens.
inline Menu* RunningMenu() {
  GameApp* app = RunningApp();
  return app ? app->MainMenu() : nullptr;
}

inline GuiScript* RunningScript() {
  GameData* game = RunningGame();
  return game ? game->currentScript : nullptr;
}
