// The debugger output line. Lines arrive as CP932; the default sink writes them to stderr as UTF-8.
#pragma once
#include <functional>
#include <string_view>

void OutputDebugString(std::string_view cp932);
// Replaces the sink (tests capture the lines); an empty function restores stderr.
using DebugSink = std::function<void(std::string_view cp932)>;
void SetDebugSink(DebugSink sink);
