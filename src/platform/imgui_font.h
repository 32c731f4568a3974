// The Japanese font of the menu bar, message boxes and dialogs.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// The file of the installed IPA Gothic font (through fontconfig), empty when there is none.
std::string FindJapaneseGothicFont();
// Builds the current ImGui context's atlas anew at size pixels with printable ASCII and the given
// characters, from that font; the default font when it cannot be found. Answers whether the
// Japanese font was loaded.
bool BuildImGuiFont(float size, const std::vector<char32_t>& characters);
// Whether the current context's font has a glyph of its own for every character of the text.
bool ImGuiFontHasGlyphs(std::string_view utf8);
