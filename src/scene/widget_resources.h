// What the text widgets draw with and consult, made by the layers above: the window makes the
// default font, the game loads the SYSTEM sheet and owns the instant-text word.
#pragma once
#include <cstdint>

class Font;
class Surface;

// The shared 16-pixel Gothic font of new text panes; not owned here.
extern Font* DefaultFont;
// The "SYSTEM" sheet: cursor and button cells, the message window's backdrop; not owned here.
extern Surface* SystemImage;
// Points at a word that, while non-zero, makes text print without its per-character waits.
extern const int32_t* InstantTextSwitch;
// The zero word InstantTextSwitch starts at.
extern const int32_t kInstantTextOff;
