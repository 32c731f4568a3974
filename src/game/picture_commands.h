// The pictures behind the message window: the background and character commands compose onto the
// composition surface, and the next message or choice presents the result, at once or with a fade.
// Plain black and white screens fade the old picture out instead.
#pragma once
#include <cstdint>
#include <string_view>

class GuiCommand;
class GuiScript;
class ScriptCommand;

// Draws the base picture and its layers over whatever the composition surface holds.
void ComposeBackground(GuiScript& gui, std::string_view code);
// Draws the event picture, then body and face at the letter's offset from the table of the command
// type (3 the character command, 4 the second character).
void ComposeCharacter(GuiScript& gui, std::string_view code, int commandType);

// Presents a composed picture that waits: at once with fast graphics or while skipping, else with a
// fade of 129 frames after a plain screen and of 17 frames after another picture.
void PlayScreenTransition(GuiScript& gui);
// The old picture darkens to black over 129 frames; black is then on screen.
void FadeToBlack(GuiScript& gui);
// White rises over the old picture over 129 frames; white is then on screen.
void FadeToWhite(GuiScript& gui);
// Fills the composition surface with an opaque colour and puts it on the background sprite; the
// next composed picture fades in slowly. Show also runs the frame that shows it.
void PutPlainPicture(GuiScript& gui, uint32_t colour);
void ShowPlainPicture(GuiScript& gui, uint32_t colour);

// Whether picture changes skip their fades: fast graphics, or skipping.
bool PicturesShowAtOnce(const GuiScript& gui);

// Rebuilds the picture of the screen state when a run starts: black or white at once, a composed
// background or character (over the backdrop its block keeps, with a second character over it)
// waiting for the first message. A backdrop whose pictures do not load is dropped from the block.
void RestoreScreenPicture(GuiScript& gui);

struct ScreenStateBlock;
// Whether block number index of the screen state names a picture code too short to compose: a
// save file holding one is refused.
bool HasShortPictureCode(int index, const ScreenStateBlock& block);
// Block number index as a save file keeps it: its name, and after the name's NUL only the
// backdrop code of a character picture in the background block; zeros for the rest.
ScreenStateBlock StoredScreenState(int index, const ScreenStateBlock& block);

// Commands: "BLACK", "WHITE" or a background code; a character; a second character.
ScriptCommand* RunBackgroundCommand(GuiCommand& command);
ScriptCommand* RunCharacterCommand(GuiCommand& command);
