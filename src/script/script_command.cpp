/*
 * Manages the memory of commands and their arguments. Arguments form a tree through left, right
 * and next, and a command reaches its own through a chain of links. Both kinds come from pools and
 * go back through DeleteScriptArg and FreeArgLink; freeing an argument frees what hangs below it.
 */
#include "script/script_command.h"

#include "base/services.h"
#include "script/text_script.h"

MemoryPool ScriptArgPool(sizeof(ScriptArg), 4096);
MemoryPool ScriptArgLinkPool(sizeof(ScriptArgLink), 4096);

ScriptArg::~ScriptArg() { Detach(); }

int ScriptArg::Unlink(ScriptArg* child) {
  if (!child) return 0;
  if (left == child) left = nullptr;
  if (right == child) right = nullptr;
  // Slot is the address of the pointer that leads to each item, so removing the first one needs no
  // special case.
  for (ScriptArg** slot = &next; *slot; slot = &(*slot)->next) {
    if (*slot == child) {
      *slot = child->next;
      child->next = nullptr;
      break;
    }
  }
  child->parent = nullptr;
  return 1;
}

void ScriptArg::Clear() {
  std::string().swap(text);
  ScriptArg* chain = next;
  next = nullptr;
  while (chain) {
    ScriptArg* following = chain->next;
    // Parent and next are cleared first, so the item's destructor neither calls back into this
    // node nor frees the rest of the chain.
    chain->parent = nullptr;
    chain->next = nullptr;
    DeleteScriptArg(chain);
    chain = following;
  }
  DeleteScriptArg(left);
  DeleteScriptArg(right);
}

void ScriptArg::Detach() {
  // Leaves the parent while the pointer to it is still set, so no slot there keeps a freed node.
  if (parent) parent->Unlink(this);
  Clear();
  parent = nullptr;
}

ScriptArg* NewScriptArg(int32_t kind, std::string_view text) {
  ScriptArg* arg = PoolNew<ScriptArg>(ScriptArgPool);
  arg->kind = kind;
  arg->text.assign(text);
  return arg;
}

void DeleteScriptArg(ScriptArg* arg) { PoolDelete(ScriptArgPool, arg); }

void FreeArgLink(ScriptArgLink* link) { PoolDelete(ScriptArgLinkPool, link); }

ScriptCommand::~ScriptCommand() { FreeArgs(); }

void ScriptCommand::AddArg(ScriptArg* arg) {
  ScriptArgLink* link = PoolNew<ScriptArgLink>(ScriptArgLinkPool);
  link->arg = arg;
  args = ListAppend(args, link);
}

void ScriptCommand::FreeArgs() {
  while (args) {
    ScriptArgLink* link = args;
    // The next link is read before this one is freed.
    args = link->next;
    DeleteScriptArg(link->arg);
    DeleteScriptArg(link->second);
    FreeArgLink(link);
  }
}

ScriptArg* ScriptCommand::Arg(int n) const {
  if (n < 0) return nullptr;
  ScriptArgLink* link = ListNth(args, n);
  return link ? link->arg : nullptr;
}

// A missing argument reads as empty text; the view lasts only as long as the argument's text is
// unchanged.
std::string_view ScriptCommand::ArgText(int n) const {
  ScriptArg* arg = Arg(n);
  return arg ? std::string_view(arg->text) : std::string_view();
}

int ScriptCommand::ArgCount() const {
  int n = 0;
  for (ScriptArgLink* link = args; link; link = link->next) ++n;
  return n;
}

// Null while the command is in no list; the cast relies on the owning list being a TextScript.
TextScript* ScriptCommand::Script() const { return static_cast<TextScript*>(Owner()); }
