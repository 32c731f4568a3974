// A text listing of a compiled script, one line per command node.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

class TextScript;

struct DumpOptions {
  // The type by its name (CommandTypeName), the number for a type without one.
  bool typeNames = false;
  // Writes an argument's bytes; null writes them as they are.
  std::string (*argument)(std::string_view bytes) = nullptr;
};

// "line\ttype\toperator\tpage" then each argument, tab-separated; the operator is '-' when the
// node has none. Every line ends with LF.
std::string DumpCommands(const TextScript& script, const DumpOptions& options = {});

// The name of a command type as the script language spells it ("MESSAGE" and "PAGE" for the
// message and the page break, "RETURN" for the closing node); null for the types no name is given
// to (32, 33 and those above 41).
const char* CommandTypeName(uint8_t type);
