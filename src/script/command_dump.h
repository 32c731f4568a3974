// A text listing of a compiled script, one line per command node.
#pragma once
#include <string>

class TextScript;

// "line\ttype\toperator\tpage" then each argument's bytes, tab-separated; the operator is '-'
// when the node has none. Every line ends with LF.
std::string DumpCommands(const TextScript& script);
