// Scenario variables: the live map the commands change and the snapshot committed at page ends.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "base/memory_pool.h"

enum VarKind : int32_t {
  VAR_INTEGER = 0,
  VAR_STRING = 1,
};

struct VarEntry {
  int32_t kind = VAR_INTEGER;
  uint32_t hash = 0;  // HashName of the upper-cased name
  std::string name;   // as it was given when the variable was made
  int32_t value = 0;  // integer variables
  std::string text;   // string variables

  // A pool copy; an entry of an unknown kind becomes an integer 0.
  static VarEntry* Clone(const VarEntry& entry);
};

// Ordered by unsigned hash; entries with equal hashes stay in insertion order. Owns its entries.
class VariableMap {
 public:
  using Map = std::multimap<uint32_t, VarEntry*>;

  VariableMap() = default;
  VariableMap(const VariableMap&) = delete;
  VariableMap& operator=(const VariableMap&) = delete;
  ~VariableMap() { Clear(); }

  // The first entry of that kind whose name equals name without regard to ASCII case.
  VarEntry* Find(int32_t kind, std::string_view name) const;
  VarEntry* SetInt(std::string_view name, int32_t value);
  VarEntry* SetString(std::string_view name, std::string_view text);
  // Takes ownership of a pool entry and files it after those of equal hash.
  void Insert(VarEntry* entry);
  void Clear();

  Map::const_iterator begin() const { return entries_.begin(); }
  Map::const_iterator end() const { return entries_.end(); }
  size_t size() const { return entries_.size(); }

 private:
  VarEntry* Make(int32_t kind, std::string_view name);
  Map entries_;
};

// Variable entries; the pool keeps the committed variables from pass to pass.
extern MemoryPool VariablePool;
extern VariableMap LiveVariables;
extern VariableMap SavedVariables;

// The maps a run reads and commits. They are the program's one store: GetIntValue, the debug
// window and the game main reach it without a script.
struct ScriptVariables {
  VariableMap& live;
  VariableMap& saved;
};

// Rotating hash over the name with single-byte letters upper-cased.
uint32_t HashName(std::string_view name);
// Decimal value of every character taken as a digit, wrapping in 32 bits.
int32_t ParseDecimal(std::string_view text);
// A literal when the text starts with a digit, else the integer variable's value or fallback.
int32_t GetIntValue(std::string_view text, int32_t fallback);
// Makes an integer variable unless the name is empty, starts with a digit or already exists.
int DeclareVariable(std::string_view name, int32_t value);

void ClearVariableSnapshot();
// Replaces the snapshot with a copy of the live variables.
void SnapshotVariables();
// Replaces the live variables with a copy of the snapshot.
void RestoreVariables();
