// A text listing of a compiled script, one line per command node.
#pragma once
#include <cstdint>
#include <string>

class TextScript;

// "line\ttype\toperator\tpage" then each argument's bytes, tab-separated; the operator is '-'
// when the node has none. Every line ends with LF.
std::string DumpCommands(const TextScript& script);

// The name of a command type as the script language spells it ("MESSAGE" and "PAGE" for the
// message and the page break, "RETURN" for the closing node); null for the types no name is given
// to (32, 33 and those above 41).
const char* CommandTypeName(uint8_t type);
