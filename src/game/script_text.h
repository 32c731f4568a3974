// Script and data texts by name, and a case-blind search in them.
#pragma once
#include <string_view>
#include <vector>

class Archive;

// The entry as text with a NUL appended. Throws "Script: file not found '%s'" with the name when the
// archive does not hold it or it cannot be read. Callers pass the script archive.
std::vector<char> LoadScriptText(Archive* archive, std::string_view name);

// Position of the first match of pattern in text with ASCII letters compared without regard to case
// (never inside a double-byte character), or npos; npos too when pattern is longer than text.
size_t FindNoCase(std::string_view text, std::string_view pattern);
