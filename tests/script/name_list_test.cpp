/*
 * Checks the name lists, which keep each name once, and the parser of folder lists. Names compare
 * without regard to ASCII case, and double-byte characters whose trail byte is 0x5C must not be
 * taken for a backslash.
 */
#include <gtest/gtest.h>

#include "script/name_lists.h"
#include "support/test_support.h"

TEST(NameList, AddsEachNameOnce) {
  NameList list;
  // Answers 0 when the name is added and 1 when it was already there; the first spelling stays.
  EXPECT_EQ(list.AddUnique("BG01"), 0);
  EXPECT_EQ(list.AddUnique("Bg01"), 1);
  EXPECT_EQ(list.AddUnique(Sjis(u8"ソ")), 0);
  EXPECT_EQ(list.AddUnique(Sjis(u8"ソ")), 1);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.First()->text, "BG01");
  EXPECT_EQ(list.Contains("bg01"), 1);
  EXPECT_EQ(list.Contains("bg02"), 0);
  DebugCapture debug;
  list.Dump();
  EXPECT_EQ(debug.All(), "  BG01\n  " + Sjis(u8"ソ") + "\n");
}

TEST(NameList, RecordsBaseNames) {
  // This list is global and not emptied here, so the 0 holds only while the name is new to the
  // process.
  EXPECT_EQ(RecordImageSeen("data/cg/RecTest01.png"), 0);
  EXPECT_EQ(RecordImageSeen("other\\RECTEST01.jpg"), 1);
  EXPECT_EQ(SeenImageNames.Contains("rectest01"), 1);
  // The trail byte of this character is 0x5C: no folder separator.
  std::string name = Sjis(u8"表示");
  EXPECT_EQ(RecordScriptRead("scr\\" + name + ".txt"), 0);
  EXPECT_EQ(ReadScriptNames.Contains(name), 1);
  EXPECT_EQ(RecordScriptRead(name), 1);
}

TEST(PathList, ParsesFolders) {
  struct Row {
    // Blanks are dropped even inside a name, empty parts give no folder, and a backslash is added
    // where no separator ends the name: "b c" becomes "bc\", while "sound/" stays.
    const char* text;
    std::vector<std::string> folders;
  } rows[] = {
      {" data ; sound/ ;", {"data\\", "sound/"}},
      {"a\\;;\t;b c", {"a\\", "bc\\"}},
      {"", {}},
      {u8"表", {Sjis(u8"表") + "\\"}},  // its trail byte 0x5C is no backslash
  };
  for (const Row& row : rows) {
    PathList list;
    EXPECT_EQ(list.Parse(Sjis(row.text)), static_cast<int>(row.folders.size())) << row.text;
    std::vector<std::string> folders;
    for (const PathItem* item = list.First(); item; item = PathList::After(item)) folders.push_back(item->text);
    EXPECT_EQ(folders, row.folders) << row.text;
  }
}
