// The characters text on the window may show: every CP932 text turned into UTF-8 and every typed
// character is noted here, so the menu font can carry just these glyphs.
#pragma once
#include <string_view>
#include <vector>

void NoteShownCharacter(char32_t c);
void NoteShownUtf8(std::string_view utf8);
// Whether characters were noted since the last call; fills *all with every one noted so far.
bool TakeShownCharacters(std::vector<char32_t>* all);
