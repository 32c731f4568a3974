/*
 * Keeps scenario variables in two maps of pool entries, one live and one a snapshot. A lookup
 * hashes the upper-cased name and then compares kind and name, so an integer and a string may
 * share a name. The setters search before making an entry. Each map frees the entries it holds,
 * which is why snapshot and restore clone them instead of sharing pointers.
 */
#include "script/variables.h"

#include "platform/sjis.h"

// The pool is defined first so that it outlives both maps at exit.
MemoryPool VariablePool(sizeof(VarEntry), 4096);
VariableMap LiveVariables;
VariableMap SavedVariables;

namespace {
bool StartsWithDigit(std::string_view text) { return !text.empty() && text[0] >= '0' && text[0] <= '9'; }
}  // namespace

uint32_t HashName(std::string_view name) {
  uint32_t h = 0;
  // Rotates left by one bit, then adds the byte times the constant, modulo 2^32. The name "a" is
  // hashed as "A" (65) and gives 0x9F49F478.
  for (unsigned char b : SjisToUpper(name)) h = ((h << 1) | (h >> 31)) + b * 0x12345678u;
  return h;
}

int32_t ParseDecimal(std::string_view text) {
  uint32_t n = 0;
  // Characters are not checked: "12" gives 12, and "1A" gives 1 * 10 + 17 = 27. Unsigned
  // arithmetic makes the wrap well defined.
  for (char c : text) n = n * 10u + static_cast<uint32_t>(static_cast<signed char>(c) - '0');
  return static_cast<int32_t>(n);
}

VarEntry* VarEntry::Clone(const VarEntry& entry) {
  VarEntry* copy = PoolNew<VarEntry>(VariablePool);
  copy->hash = entry.hash;
  copy->name = entry.name;
  if (entry.kind == VAR_INTEGER) {
    copy->value = entry.value;
  } else if (entry.kind == VAR_STRING) {
    copy->kind = VAR_STRING;
    copy->text = entry.text;
  }
  return copy;
}

VarEntry* VariableMap::Find(int32_t kind, std::string_view name) const {
  auto [first, last] = entries_.equal_range(HashName(name));
  for (auto it = first; it != last; ++it) {
    VarEntry* entry = it->second;
    // Different names can share a hash, so the name itself is compared too.
    if (entry->kind == kind && SjisEqualNoCase(entry->name, name)) return entry;
  }
  return nullptr;
}

// Does not look for an existing entry. Callers run Find first, as a duplicate would stay hidden
// behind the older entry.
VarEntry* VariableMap::Make(int32_t kind, std::string_view name) {
  VarEntry* entry = PoolNew<VarEntry>(VariablePool);
  entry->kind = kind;
  entry->hash = HashName(name);
  entry->name.assign(name);
  Insert(entry);
  return entry;
}

VarEntry* VariableMap::SetInt(std::string_view name, int32_t value) {
  VarEntry* entry = Find(VAR_INTEGER, name);
  if (!entry) entry = Make(VAR_INTEGER, name);
  entry->value = value;
  return entry;
}

VarEntry* VariableMap::SetString(std::string_view name, std::string_view text) {
  VarEntry* entry = Find(VAR_STRING, name);
  if (!entry) entry = Make(VAR_STRING, name);
  entry->text.assign(text);
  return entry;
}

void VariableMap::Insert(VarEntry* entry) {
  try {
    entries_.emplace(entry->hash, entry);  // after the entries of equal hash
  } catch (...) {
    // The entry is freed on failure too, so a caller must not use it after a throw.
    PoolDelete(VariablePool, entry);
    throw;
  }
}

void VariableMap::Clear() {
  for (auto& [hash, entry] : entries_) PoolDelete(VariablePool, entry);
  entries_.clear();
}

int32_t GetIntValue(std::string_view text, int32_t fallback) {
  if (StartsWithDigit(text)) return ParseDecimal(text);
  const VarEntry* entry = LiveVariables.Find(VAR_INTEGER, text);
  return entry ? entry->value : fallback;
}

// A variable that is already live keeps its value, so declaring it again does not reset it.
int DeclareVariable(std::string_view name, int32_t value) {
  // An empty name would end the variable section of a save file.
  if (!name.empty() && !StartsWithDigit(name) && !LiveVariables.Find(VAR_INTEGER, name))
    LiveVariables.SetInt(name, value);
  return 0;
}

void ClearVariableSnapshot() { SavedVariables.Clear(); }

namespace {
void CopyVariables(const VariableMap& from, VariableMap& to) {
  // The target is emptied before the copy, so from and to must be different maps.
  to.Clear();
  for (const auto& [hash, entry] : from) to.Insert(VarEntry::Clone(*entry));
}
}  // namespace

void SnapshotVariables() { CopyVariables(LiveVariables, SavedVariables); }
void RestoreVariables() { CopyVariables(SavedVariables, LiveVariables); }
