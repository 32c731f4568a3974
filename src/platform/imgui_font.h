// The Japanese font of the menu bar, message boxes and dialogs.
#pragma once
#include <string>

// The file of the installed IPA Gothic font (through fontconfig), empty when there is none.
std::string FindJapaneseGothicFont();
// Adds it to the current ImGui context's atlas at size pixels with the Japanese glyph ranges; the
// default font when it cannot be found. Answers whether the Japanese font was loaded.
bool LoadImGuiJapaneseFont(float size);
