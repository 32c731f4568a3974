// Lists of distinct names (images seen, scripts read) and a list of folders.
#pragma once
#include <string>
#include <string_view>

#include "script/branch_table.h"
#include "script/linked_list.h"

// One heap copy of a name or a folder.
class TextItem : public LinkedItemB {
 public:
  explicit TextItem(std::string_view value) : text(value) {}
  std::string text;
};
using NameItem = TextItem;
using PathItem = TextItem;

class NameList : public TypedListB<NameItem> {
 public:
  // 1 when the list holds the name (ASCII case ignored), else appends it and answers 0.
  int AddUnique(std::string_view name);
  int Contains(std::string_view name) const;
  // One "  name" line per entry to the debug output.
  void Dump() const;
};

// Base names of the images the image loader was asked to record, and of the scripts run.
extern NameList SeenImageNames;
extern NameList ReadScriptNames;

// Reduces path to its base name (no folder, no extension) and adds it; answers AddUnique's result.
int RecordImageSeen(std::string_view path);
int RecordScriptRead(std::string_view path);
std::string BaseName(std::string_view path);

class PathList : public TypedListB<PathItem> {
 public:
  // Appends the folders of a ';'-separated list: blanks dropped, empty elements skipped, each folder
  // ending in '\' or '/' (a '\' is added). Answers the number of items in the list.
  int Parse(std::string_view text);
};
