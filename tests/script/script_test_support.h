// Helpers of the script tests.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "script/variables.h"
#include "support/test_support.h"

// A node dump written with '|' between fields (UTF-8), as the compiler's CP932 dump.
inline std::string DumpRows(std::string_view utf8) {
  std::string rows = Sjis(utf8);
  for (char& c : rows)
    if (c == '|') c = '\t';
  return rows;
}

// Compiling declares variables; every test starts and ends with empty maps.
class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearMaps(); }
  void TearDown() override { ClearMaps(); }
  static void ClearMaps() {
    LiveVariables.Clear();
    SavedVariables.Clear();
  }
};
