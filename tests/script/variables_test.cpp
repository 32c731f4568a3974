/*
 * Checks the variable maps: name hashing, lookup by kind and name, number parsing, declaration,
 * snapshots and the return of entries to their pool. The maps are ordered by hash and also hold
 * names whose hashes collide, so lookup has to compare the name and kind too. The fixture empties
 * both global maps around each test.
 */
#include "script/variables.h"

#include <gtest/gtest.h>

#include <vector>

#include "script_test_support.h"

using Variables = ScriptTest;

TEST_F(Variables, HashVectors) {
  // ASCII case is folded, so "AB" and "ab" share a hash. "AC" and "BA" are different names with
  // the same hash, which the next test uses.
  struct Case {
    const char* name;
    uint32_t hash;
  } cases[] = {
      {"", 0}, {"A", 0x9F49F478u}, {"AB", 0xF01233E1u}, {"ab", 0xF01233E1u}, {"AC", 0x02468A59u}, {"BA", 0x02468A59u}};
  for (const Case& c : cases) EXPECT_EQ(HashName(c.name), c.hash) << c.name;
  // Trail bytes of a double-byte character are not folded.
  EXPECT_NE(HashName("\x82\x61"), HashName("\x82\x41"));
}

TEST_F(Variables, CollidingNamesKeepInsertionOrder) {
  // BA and ac share the hash 0x02468A59 and keep the order they were set in; A has 0x9F49F478 and
  // comes last.
  VarEntry* ba = LiveVariables.SetInt("BA", 1);
  VarEntry* ac = LiveVariables.SetInt("ac", 2);
  LiveVariables.SetInt("A", 3);
  EXPECT_EQ(LiveVariables.Find(VAR_INTEGER, "ba"), ba);
  EXPECT_EQ(LiveVariables.Find(VAR_INTEGER, "AC"), ac);
  EXPECT_EQ(ac->name, "ac");  // the name stays as it was given
  std::vector<std::string> order;
  for (const auto& [hash, entry] : LiveVariables) order.push_back(entry->name);
  EXPECT_EQ(order, (std::vector<std::string>{"BA", "ac", "A"}));  // ascending hash, equal ones in order
  // The copy must keep the order of colliding names as well.
  SnapshotVariables();
  order.clear();
  for (const auto& [hash, entry] : SavedVariables) order.push_back(entry->name);
  EXPECT_EQ(order, (std::vector<std::string>{"BA", "ac", "A"}));
}

TEST_F(Variables, KindIsPartOfTheMatch) {
  VarEntry* number = LiveVariables.SetInt("flag", 1);
  VarEntry* text = LiveVariables.SetString("FLAG", "x");
  EXPECT_NE(number, text);
  EXPECT_EQ(LiveVariables.Find(VAR_INTEGER, "FLAG"), number);
  EXPECT_EQ(LiveVariables.Find(VAR_STRING, "flag"), text);
  // Setting an existing name of the same kind, in any case, changes that entry in place and
  // returns it, so earlier pointers stay valid.
  EXPECT_EQ(LiveVariables.SetString("Flag", "y"), text);
  EXPECT_EQ(text->text, "y");
  EXPECT_EQ(LiveVariables.size(), 2u);
}

TEST_F(Variables, GetIntValue) {
  // Text starting with a digit is read as a number to its end, whatever follows: in "12X" the X
  // counts as 0x58 - 0x30 = 40, which gives 160. Other text names a variable, and the fallback is
  // used if there is none.
  struct Case {
    const char* text;
    int32_t fallback, value;
  } cases[] = {
      {"007", 9, 7},
      {"12X", 0, 12 * 10 + (0x58 - 0x30)},
      {"FLAG", 9, 9},
      {"4294967297", 0, 1},  // wraps in 32 bits
      {"2147483648", 0, INT32_MIN},
      {"", 5, 5},
  };
  for (const Case& c : cases) EXPECT_EQ(GetIntValue(c.text, c.fallback), c.value) << c.text;
  LiveVariables.SetInt("flag", -4);
  EXPECT_EQ(GetIntValue("FLAG", 9), -4);
}

TEST_F(Variables, DeclareSkipsNumbersEmptyAndExisting) {
  // The leading digit makes this a number, so no variable is declared.
  DeclareVariable("5X", 0);
  DeclareVariable("", 0);
  EXPECT_EQ(LiveVariables.size(), 0u);
  DeclareVariable("A", 3);
  // A variable that exists keeps its value, here 3, even when declared in another case.
  DeclareVariable("a", 7);
  ASSERT_EQ(LiveVariables.size(), 1u);
  EXPECT_EQ(GetIntValue("A", 0), 3);
}

TEST_F(Variables, SnapshotAndRestoreAreCopies) {
  LiveVariables.SetInt("A", 1);
  LiveVariables.SetString("S", "text");
  SnapshotVariables();
  LiveVariables.SetInt("A", 2);
  LiveVariables.SetInt("B", 5);
  EXPECT_EQ(SavedVariables.Find(VAR_INTEGER, "A")->value, 1);
  EXPECT_EQ(SavedVariables.Find(VAR_INTEGER, "B"), nullptr);
  EXPECT_EQ(SavedVariables.Find(VAR_STRING, "S")->text, "text");
  // Restoring replaces the live map instead of merging into it: A goes back to 1, and B, set after
  // the snapshot, disappears.
  RestoreVariables();
  EXPECT_EQ(GetIntValue("A", 0), 1);
  EXPECT_EQ(LiveVariables.Find(VAR_INTEGER, "B"), nullptr);
  ClearVariableSnapshot();
  EXPECT_EQ(SavedVariables.size(), 0u);

  VarEntry odd;
  // Neither an integer nor a string. Clone turns such an entry into an integer of 0 and drops the
  // value 9.
  odd.kind = 7;
  odd.value = 9;
  odd.name = "X";
  VarEntry* clone = VarEntry::Clone(odd);
  EXPECT_EQ(clone->kind, VAR_INTEGER);
  EXPECT_EQ(clone->value, 0);
  // The clone comes from the pool and belongs to no map, so it has to be given back by hand.
  PoolDelete(VariablePool, clone);
}

TEST_F(Variables, ClearingGivesEveryEntryBack) {
  size_t before = 0, after = 0;
  // The pool is shared, so the test compares with this starting figure instead of expecting zero.
  VariablePool.GetStats(&before, nullptr, nullptr, nullptr);
  for (int i = 0; i < 100; ++i) LiveVariables.SetInt("V" + std::to_string(i), i);
  // Copies the 100 entries, so both maps must be cleared before the figure can match.
  SnapshotVariables();
  LiveVariables.Clear();
  SavedVariables.Clear();
  VariablePool.GetStats(&after, nullptr, nullptr, nullptr);
  EXPECT_EQ(after, before);
}
