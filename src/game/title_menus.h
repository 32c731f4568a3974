// The title screen and the two menus drawn over its picture (configuration and extras): buttons
// cut from the "title/title" sheet, each with a normal and a lit cell, lit while the pointer is over
// it. The title answers the story pass what to do next.
#pragma once
#include <cstdint>

struct GameData;
class CellSprite;
class Surface;

// The title's answers: show it again, end the game, a new game, or (from kTitleLoadBase on) load
// the slot with index answer - kTitleLoadBase.
inline constexpr int32_t kTitleAgain = -1;
inline constexpr int32_t kTitleQuit = 0;
inline constexpr int32_t kTitleNewGame = 1;
inline constexpr int32_t kTitleLoadBase = 2;

// The title fades in and out by this much a frame: 16 frames each way.
inline constexpr int32_t kTitleFadeStep = 17;

// The buttons' screen column and rows (each 248 x 40; the rectangle is also the hit rectangle).
inline constexpr int32_t kMenuButtonX = 448;
inline constexpr int32_t kMenuButtonWidth = 248;
inline constexpr int32_t kMenuButtonHeight = 40;
inline constexpr int32_t kMenuRowTop = 304;  // the first button; the next ones 48 lower
inline constexpr int32_t kMenuRowPitch = 48;
inline constexpr int32_t kMenuBackRowTop = 544;  // quit and the menus' back buttons

inline constexpr char kPrologueSkipQuestion[] = "プロローグをスキップしますか？";

// Shows the title until the player picks what comes next; a scenario request that arrives
// meanwhile answers too (a load: the requested slot; any other: show the title again).
int32_t ShowTitle(GameData& game);
// The configuration menu over the title picture; returns when the player leaves it.
void ShowConfigMenu(GameData& game, Surface* sheet);
// The extra menu over the title picture; returns when the player leaves it.
void ShowExtraMenu(GameData& game, Surface* sheet, CellSprite* background);
