/*
 * Compiles one-statement scripts and turns the type of the first node back into text with
 * CommandTypeName, which must give the name as written. The names are collected in a set and then
 * held against ScriptCommandTable, so an entry in that table without a row here fails. A second
 * test covers page breaks, the closing node, the menu types and numbers that have no name.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "script/command_dump.h"
#include "script/script_lexer.h"
#include "script/text_script.h"
#include "script_test_support.h"

using CommandNames = ScriptTest;

// Each statement of the language compiles to a node whose type is named as the statement is spelt;
// every name the lexer accepts after a full stop is among them.
TEST_F(CommandNames, EveryStatementIsNamedAsWritten) {
  struct Row {
    const char* source;
    const char* name;
  } rows[] = {
      {".GRP B010000\n", "GRP"}, {".CHR A000101\n", "CHR"}, {".CHL A000101\n", "CHL"}, {".LAB X\n", "LAB"},
      {".WAV BGM01\n", "WAV"},   {".PST A = 1\n", "PST"},   {u8".SEL X あ\n", "SEL"},  {u8".RMS あ\n", "RMS"},
      {u8".CLM あ\n", "CLM"},    {".LGR X\n", "LGR"},       {".VOI A0001\n", "VOI"},   {".FLS 2\n", "FLS"},
      {".JMP X\n", "JMP"},       {".RJP X\n", "RJP"},       {".PJP A < 2 X\n", "PJP"}, {".RSP A\n", "RSP"},
      {".RST A\n", "RST"},       {".RSX A\n", "RSX"},       {".SFS X\n", "SFS"},       {".DON A\n", "DON"},
      {".DOF\n", "DOF"},         {".TOF\n", "TOF"},         {".IVG 7\n", "IVG"},       {".SSL 0\n", "SSL"},
      {".END X\n", "END"},       {".END1 X\n", "END1"},     {".END2 X\n", "END2"},     {".SED\n", "SED"},
      {".DGR X\n", "DGR"},       {".S1A X\n", "S1A"},       {".S1B X\n", "S1B"},       {".S1M\n", "S1M"},
      {".S2A X\n", "S2A"},       {".S2B X\n", "S2B"},       {".S2M\n", "S2M"},         {"@A0001\n", "VOI"},
      {u8"あ\n", "MESSAGE"},
  };
  std::set<std::string> named;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.source);
    TextScript script;
    script.Compile(Sjis(row.source), "test.txt");
    const ScriptCommand* first = script.FirstCommand();
    ASSERT_NE(first, nullptr);
    // A type without a name gives null, and building a std::string from null is undefined, so the
    // test stops here first.
    ASSERT_NE(CommandTypeName(first->type), nullptr);
    EXPECT_EQ(std::string(CommandTypeName(first->type)), row.name);
    named.insert(row.name);
  }
  // The entry with a null name ends the table. The check runs one way: a name in the set that the
  // table lacks does not fail.
  for (const ScriptCommandName* entry = ScriptCommandTable; entry->name; ++entry)
    EXPECT_TRUE(named.count(entry->name)) << entry->name;
}

TEST_F(CommandNames, PageBreakClosingNodeAndUnnamedTypes) {
  TextScript script;
  script.Compile(Sjis(u8"あ\n\nい\n"), "test.txt");
  std::string names;
  for (const ScriptCommand* node = script.FirstCommand(); node; node = node->NextCommand())
    names += std::string(CommandTypeName(node->type)) + " ";
  // The blank line becomes PAGE and the end of the text adds RETURN, so two messages give four
  // nodes.
  EXPECT_EQ(names, "MESSAGE PAGE MESSAGE RETURN ");
  EXPECT_STREQ(CommandTypeName(CMD_MENUEND), "MENUEND");
  EXPECT_STREQ(CommandTypeName(CMD_MAKEMENU), "MAKEMENU");
  for (int type : {32, 33, 42, 255}) EXPECT_EQ(CommandTypeName(uint8_t(type)), nullptr) << type;
}
