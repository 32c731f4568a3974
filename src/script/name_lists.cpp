/*
 * Keeps lists of names without duplicates and splits folder lists. Recorded paths are cut to base
 * names first, so the same file name in two folders counts once. Lookups walk the whole list.
 */
#include "script/name_lists.h"

#include "base/debug.h"
#include "base/services.h"
#include "platform/sjis.h"

NameList SeenImageNames;
NameList ReadScriptNames;

int NameList::Contains(std::string_view name) const {
  for (const NameItem* item = First(); item; item = After(item))
    if (SjisEqualNoCase(item->text, name)) return 1;
  return 0;
}

int NameList::AddUnique(std::string_view name) {
  if (Contains(name)) return 1;
  // The list owns the new item and deletes it with itself.
  Insert(nullptr, new NameItem(name));
  return 0;
}

void NameList::Dump() const {
  for (const NameItem* item = First(); item; item = After(item)) DebugPrintf("  %s\n", item->text.c_str());
}

std::string BaseName(std::string_view path) { return ReplacePathParts(path, "", "", std::nullopt, ""); }

int RecordImageSeen(std::string_view path) { return SeenImageNames.AddUnique(BaseName(path)); }
int RecordScriptRead(std::string_view path) { return ReadScriptNames.AddUnique(BaseName(path)); }

int PathList::Parse(std::string_view text) {
  std::string folder;
  bool endsInSeparator = false;  // by whole characters: a trail byte 0x5C is no backslash
  auto flush = [&] {
    if (!folder.empty()) {
      if (!endsInSeparator) folder.push_back('\\');
      Insert(nullptr, new PathItem(folder));
    }
    folder.clear();
    endsInSeparator = false;
  };
  // Steps by whole characters, so a trail byte is never taken for a separator or a blank. For
  // example, "a b; c/" gives "ab\" and "c/".
  for (size_t i = 0; i < text.size();) {
    size_t n = SjisCharLength(text, i);
    char c = text[i];
    if (n == 1 && c == ';') {
      flush();
    } else if (n != 1 || (c != ' ' && c != '\t')) {
      folder.append(text.substr(i, n));
      endsInSeparator = n == 1 && (c == '\\' || c == '/');
    }
    i += n;
  }
  // The last folder has no ';' after it to flush it.
  flush();
  return Count();
}
