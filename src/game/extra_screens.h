// The extra screens over the title: the CG album of the event pictures whose backgrounds the player
// has seen, the layered view of one CG, the scene replay menu of the scenes whose flags are set, and
// the music mode. Each builds its sprites on the main screen, runs frames until the player leaves,
// takes down what it built and raises again a scenario request that arrived meanwhile.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/rect.h"

struct GameData;

// The album's and the replay menu's back button, and the thumbnail sheet's layout: entry j's normal
// cell at (0, 112 j), its hover cell at (144, 112 j), the locked cell below the last entry.
inline constexpr Rect kExtraBackRect{721, 536, 769, 584};
inline constexpr int32_t kThumbnailRowPitch = 112;
inline constexpr int32_t kThumbnailHoverX = 144;
// A CG code: a three-character base and four layer characters, '0' for no layer.
inline constexpr size_t kCgCodeLength = 7;
// The music mode's four tracks and its back button.
inline constexpr std::array<Rect, 4> kBgmTrackRects{{
    {100, 120, 700, 180},
    {100, 225, 700, 285},
    {100, 330, 700, 390},
    {100, 435, 700, 495},
}};
inline constexpr Rect kBgmBackRect{721, 536, 769, 584};

// Runs the album until the player leaves it. Its music goes on playing.
void ShowCgAlbum(GameData& game);
// Shows the CG composed from its base and layers until a click: true for the left button, false
// for the right one. A code shorter than seven characters or a missing picture throws the loader's
// kind of error.
bool ShowLayeredCg(GameData& game, std::string_view code);
// Runs the replay menu until the player leaves it; a load requested during a replay leaves it as
// the load request. A flag without a usable label is reported and the menu stays.
void ShowSceneReplay(GameData& game);
// Plays the four tracks "BGM01" to "BGM04" on request; the music stops when the player leaves.
void ShowBgmMode(GameData& game);
