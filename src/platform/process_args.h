// The process arguments as the one command-line string the system reads.
#pragma once
#include <string>

// Joins the arguments with spaces, each converted to CP932 (kept as bytes when it is not UTF-8).
// An argument holding a blank, or an empty one, is quoted and a double quote is escaped, so the
// command-line reader gives back exactly the words it was given.
std::string JoinProcessArguments(int argc, const char* const* argv);
