/*
 * Lists a compiled script as tab-separated text by walking its commands from first to last and
 * appending one row for each. Type numbers become names through a fixed table, and a type without
 * a name falls back to its number, so the column is never empty.
 */
#include "script/command_dump.h"

#include <array>

#include "script/text_script.h"

std::string DumpCommands(const TextScript& script, const DumpOptions& options) {
  std::string out;
  for (const ScriptCommand* node = script.FirstCommand(); node; node = node->NextCommand()) {
    out += std::to_string(node->line);
    out += '\t';
    const char* name = options.typeNames ? CommandTypeName(node->type) : nullptr;
    out += name ? std::string(name) : std::to_string(node->type);
    out += '\t';
    out += node->op ? node->op : '-';
    out += '\t';
    out += std::to_string(node->page);
    for (const ScriptArgLink* link = node->args; link; link = link->next) {
      out += '\t';
      // The tab is already written, so a missing argument leaves an empty column and later ones
      // keep their places.
      if (!link->arg) continue;
      if (options.argument)
        out += options.argument(link->arg->text);
      else
        out += link->arg->text;
    }
    out += '\n';
  }
  return out;
}

const char* CommandTypeName(uint8_t type) {
  // Indexed by the command type's value, so the order must follow the enumeration; the nulls hold
  // places 32 and 33.
  static constexpr std::array<const char*, CMD_S2M + 1> kNames = {
      "RETURN", "MESSAGE", "GRP", "CHR", "CHL", "LAB", "MENUEND", "MAKEMENU", "WAV", "PST", "SEL",
      "RMS",    "CLM",     "LGR", "VOI", "JMP", "RJP", "PJP",     "RSP",      "RST", "RSX", "SFS",
      "DON",    "DOF",     "TOF", "IVG", "SSL", "END", "END1",    "END2",     "SED", "DGR", nullptr,
      nullptr,  "PAGE",    "FLS", "S1A", "S1B", "S1M", "S2A",     "S2B",      "S2M"};
  return type < kNames.size() ? kNames[type] : nullptr;
}
