// Compiled scenario commands and their arguments.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "base/memory_pool.h"
#include "script/linked_list.h"

class TextScript;

// Command types. The grammar never produces MENUEND, MAKEMENU, 32 and 33.
enum ScriptCommandType : uint8_t {
  CMD_RETURN = 0,
  CMD_MESSAGE = 1,
  CMD_GRP = 2,
  CMD_CHR = 3,
  CMD_CHL = 4,
  CMD_LAB = 5,
  CMD_MENUEND = 6,
  CMD_MAKEMENU = 7,
  CMD_WAV = 8,
  CMD_PST = 9,
  CMD_SEL = 10,
  CMD_RMS = 11,
  CMD_CLM = 12,
  CMD_LGR = 13,
  CMD_VOI = 14,
  CMD_JMP = 15,
  CMD_RJP = 16,
  CMD_PJP = 17,
  CMD_RSP = 18,
  CMD_RST = 19,
  CMD_RSX = 20,
  CMD_SFS = 21,
  CMD_DON = 22,
  CMD_DOF = 23,
  CMD_TOF = 24,
  CMD_IVG = 25,
  CMD_SSL = 26,
  CMD_END = 27,
  CMD_END1 = 28,
  CMD_END2 = 29,
  CMD_SED = 30,
  CMD_DGR = 31,
  CMD_PAGE = 34,
  CMD_FLS = 35,
  CMD_S1A = 36,
  CMD_S1B = 37,
  CMD_S1M = 38,
  CMD_S2A = 39,
  CMD_S2B = 40,
  CMD_S2M = 41,
};

// Argument kinds: integers, owned texts and operator nodes of expression trees.
enum ScriptArgKind : int32_t {
  ARG_INTEGER = 0,
  ARG_TEXT = 1,
  ARG_OPERATOR = 5,
};

// One argument value. The parser makes only text arguments without links; the tree links serve
// expression arguments. An argument owns its text, its children and its next chain.
struct ScriptArg {
  ScriptArg* parent = nullptr;
  ScriptArg* left = nullptr;
  ScriptArg* right = nullptr;
  ScriptArg* next = nullptr;
  int32_t kind = ARG_INTEGER;
  int32_t value = 0;  // integer or operator code
  std::string text;   // kinds 1 to 4

  ScriptArg() = default;
  ScriptArg(int32_t argKind, int32_t argValue) : kind(argKind), value(argValue) {}
  ScriptArg(const ScriptArg&) = delete;
  ScriptArg& operator=(const ScriptArg&) = delete;
  // Leaves the parent and frees everything owned.
  ~ScriptArg();

  // Cuts child out of this argument's children and next chain; 0 for a null child.
  int Unlink(ScriptArg* child);
  // Frees the text, the next chain and both children.
  void Clear();
  // Leaves the parent and frees everything owned, keeping the record.
  void Detach();
};

// One element of a command's argument chain.
struct ScriptArgLink {
  ScriptArgLink* next = nullptr;
  ScriptArg* arg = nullptr;
  ScriptArg* second = nullptr;  // never set by the compiler; freed with the link when present
};

// Pools of argument records and argument links; empty after every story pass.
extern MemoryPool ScriptArgPool;
extern MemoryPool ScriptArgLinkPool;

// A pool record with no links, the kind and a copy of the text.
ScriptArg* NewScriptArg(int32_t kind, std::string_view text);
// Unlinks, frees and returns an argument to its pool.
void DeleteScriptArg(ScriptArg* arg);
void FreeArgLink(ScriptArgLink* link);

// One compiled command. Subclasses made by a script's CreateCommand add the game's behaviour.
class ScriptCommand : public LinkedItem {
 public:
  ScriptCommand() = default;
  ~ScriptCommand() override;

  uint16_t line = 0;  // low 16 bits of the source line after the command
  uint8_t type = CMD_RETURN;
  char op = 0;       // '=', '<', '>', '+', '-' for PJP and PST; 0 otherwise
  int32_t page = 0;  // page number of a page break, from 1
  ScriptArgLink* args = nullptr;

  // Appends an argument; the command owns it from now on.
  void AddArg(ScriptArg* arg);
  void FreeArgs();
  // The n-th argument from 0, or null.
  ScriptArg* Arg(int n) const;
  // The text of the n-th argument, empty when there is none.
  std::string_view ArgText(int n) const;
  int ArgCount() const;

  // Runs the command and answers the one to run next (null ends the run). The base runs the jumps
  // and the variable commands and steps over every other type; script errors leave with this
  // command's line.
  virtual ScriptCommand* Execute();

  ScriptCommand* NextCommand() const { return static_cast<ScriptCommand*>(Next()); }
  ScriptCommand* PreviousCommand() const { return static_cast<ScriptCommand*>(Previous()); }
  TextScript* Script() const;
};
