/*
 * Follows the command chain from its first node and builds the listing in one string, leaving the
 * script unchanged.
 */
#include "script/command_dump.h"

#include "script/text_script.h"

std::string DumpCommands(const TextScript& script) {
  std::string out;
  for (const ScriptCommand* node = script.FirstCommand(); node; node = node->NextCommand()) {
    out += std::to_string(node->line);
    out += '\t';
    out += std::to_string(node->type);
    out += '\t';
    out += node->op ? node->op : '-';
    out += '\t';
    out += std::to_string(node->page);
    for (const ScriptArgLink* link = node->args; link; link = link->next) {
      out += '\t';
      // A link without an argument still has its tab, so later columns keep their places.
      if (link->arg) out += link->arg->text;
    }
    out += '\n';
  }
  return out;
}
