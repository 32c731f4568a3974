// The small modal screens drawn over everything on the main screen: the yes/no box, the timed
// notice, the manual, the staff roll of the endings and the brand logo. Each builds its sprites,
// runs frames until it is done and takes down what it built. The yes/no box, the manual, the staff
// roll and the brand logo hold a scenario request that arrives meanwhile and raise it again once
// they are taken down; the notice lets any error pass at once.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/rect.h"

struct GameData;

// The text panes of the boxes: 16 pixels a byte, centred on a 720-pixel pane.
inline constexpr int32_t kPromptPaneWidth = 720;
inline constexpr int32_t kPromptBytePitch = 16;
// The pen x that centres a text of so many bytes on the pane; negative when it is wider.
int32_t CentredPenX(size_t bytes);

// The screen rectangles of "はい" and "いいえ".
inline constexpr Rect kYesRect{304, 190, 368, 230};
inline constexpr Rect kNoRect{400, 190, 496, 230};
// The manual's buttons on the screen.
inline constexpr Rect kManualPreviousRect{561, 533, 609, 581};
inline constexpr Rect kManualNextRect{635, 533, 683, 581};
inline constexpr Rect kManualCloseRect{709, 533, 757, 581};
inline constexpr int32_t kManualPages = 4;
inline constexpr int32_t kStaffRollPictures = 9;

// Answers 1 for "はい", 0 for "いいえ".
int32_t AskYesNo(GameData& game, std::string_view question);
// Shows the text until the time has passed or the player clicks.
void ShowNotice(GameData& game, std::string_view text, uint32_t milliseconds);
// The manual's four pages; returns when closed.
void ShowManual(GameData& game);
// The nine staff-roll pictures, then the music faded out and stopped.
void ShowStaffRoll(GameData& game);
// "brand", faded in and out once.
void ShowBrandLogo(GameData& game);
