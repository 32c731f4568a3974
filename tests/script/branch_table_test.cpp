#include <gtest/gtest.h>

#include <string>

#include "interpreter_support.h"

namespace {
// Twenty default lines D0 to D19, then the blocks.
std::string Table(std::string_view blocks) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += "D" + std::to_string(i) + "\n";
  return text + std::string(blocks);
}

// A script with a page break in front of every label: D0 to D19, then the given ones.
std::string Labels(std::initializer_list<const char*> more = {}) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += "\n.LAB D" + std::to_string(i) + "\n";
  for (const char* label : more) text += std::string("\n.LAB ") + label + "\n";
  return text;
}

// The label in front of which the chosen page break stands.
std::string Chosen(const TextScript& script, int32_t key) {
  ScriptCommand* target = script.EvalIvBranch(key);
  if (!target || target->type != CMD_PAGE || !target->NextCommand()) return "?";
  return std::string(target->NextCommand()->ArgText(0));
}

std::string EvalError(const TextScript& script, int32_t key) {
  try {
    script.EvalIvBranch(key);
  } catch (const TextScript::ScriptError2& e) {
    return e.message;
  }
  return {};
}
}  // namespace

using BranchTable = InterpreterTest;

TEST_F(BranchTable, DefaultLinesByPositiveAndNegativeKey) {
  std::string table;
  for (int i = 1; i <= 20; ++i) table += "a" + std::to_string(i) + "   the rest // note\n";
  RecordingScript script;
  script.Load(Labels({"A1", "A4", "A20"}), table);
  ASSERT_EQ(script.IvDefaults().Count(), 20);
  EXPECT_EQ(script.IvDefaults().First()->name, "A1");
  EXPECT_EQ(script.IvDefaults().First()->rest, "the rest ");
  EXPECT_EQ(script.IvBranches().Count(), 0);
  EXPECT_EQ(Chosen(script, 0), "A1");
  EXPECT_EQ(Chosen(script, 3), "A4");
  EXPECT_EQ(Chosen(script, 19), "A20");
  EXPECT_EQ(Chosen(script, -1), "A20");
  EXPECT_EQ(Chosen(script, -20), "A1");
  EXPECT_EQ(EvalError(script, 1), Sjis(u8"ラベルが見つかりません。[A2]"));
  // Past the default lines there is no label to name; the key is named instead.
  EXPECT_EQ(EvalError(script, 20), Sjis(u8"ラベルが見つかりません。[#20]"));
  EXPECT_EQ(EvalError(script, -21), Sjis(u8"ラベルが見つかりません。[#-21]"));
}

TEST_F(BranchTable, EveryOneOfTheFirstTwentyLinesIsADefault) {
  RecordingScript script;
  script.Load(Labels({"B"}), u8"a\n\n// only a comment\n  b\t x\n");
  const IvDefaultList& defaults = script.IvDefaults();
  ASSERT_EQ(defaults.Count(), 20);
  EXPECT_EQ(defaults.At(0)->name, "A");
  EXPECT_EQ(defaults.At(1)->name, "");
  EXPECT_EQ(defaults.At(2)->name, "");
  EXPECT_EQ(defaults.At(3)->name, "B");
  EXPECT_EQ(defaults.At(3)->rest, "x");
  EXPECT_EQ(defaults.At(19)->name, "");
  EXPECT_EQ(Chosen(script, 3), "B");
  EXPECT_EQ(EvalError(script, 5), Sjis(u8"ラベルが見つかりません。[]"));
  // A table that never was read chooses nothing either.
  RecordingScript bare;
  bare.Load(Labels());
  EXPECT_EQ(EvalError(bare, 0), Sjis(u8"ラベルが見つかりません。[#0]"));
}

TEST_F(BranchTable, BlocksWithOneKeyAreTriedInOrder) {
  RecordingScript script;
  script.Load(Labels({"X", "Y"}), Table("#5\nx\nFLAG == 1\n\n#5 second\ny\n"));
  ASSERT_EQ(script.IvBranches().Count(), 2);
  EXPECT_EQ(script.IvBranches().First()->key, 5);
  EXPECT_EQ(script.IvBranches().First()->label, "X");
  EXPECT_EQ(Chosen(script, 5), "Y");
  LiveVariables.SetInt("FLAG", 1);
  EXPECT_EQ(Chosen(script, 5), "X");
  LiveVariables.SetInt("FLAG", 2);
  EXPECT_EQ(Chosen(script, 5), "Y");
  EXPECT_EQ(Chosen(script, 6), "D6");
}

// One condition of block 5 (label YES; otherwise the default line D5), by COUNT's value.
TEST_F(BranchTable, Operators) {
  struct Row {
    const char* condition;
    int32_t count;
    bool holds;
  } rows[] = {
      {"COUNT == 10", 10, true},
      {"COUNT == 10", 9, false},
      {"COUNT >> 10", 11, true},
      {"COUNT >> 10", 10, false},
      {"COUNT >= 10", 10, true},
      {"COUNT >= 10", 9, false},
      {"COUNT << 10", 9, true},
      {"COUNT << 10", 10, false},
      {"COUNT <= 10", 10, true},
      {"COUNT <= 10", 11, false},
      {"COUNT <> 10", 9, true},
      {"COUNT <> 10", 10, false},
      {"COUNT << 1", -5, true},
      {"10 << COUNT", 11, true},
      {"count == 10", 10, true},
      {"COUNT == OTHER", 0, true},
      {"COUNT == 0010", 10, true},
      {"COUNT == 10 // note", 10, true},
      // '=' takes any second character: "= 10" is still equality, "=10" compares with 0.
      {"COUNT = 10", 10, true},
      {"COUNT=10", 10, false},
      {"COUNT=10", 0, true},
      // A second character that makes no operator leaves none, and the condition is false.
      {"COUNT > 10", 11, false},
      {"COUNT < 10", 9, false},
      {"COUNT >< 10", 10, false},
      {"COUNT <=> 10", 10, false},
      {"COUNT ! 10", 9, false},
  };
  for (const Row& row : rows) {
    RecordingScript script;
    script.Load(Labels({"YES"}), Table(std::string("#5\nYES\n") + row.condition + "\n"));
    LiveVariables.SetInt("COUNT", row.count);
    EXPECT_EQ(Chosen(script, 5), row.holds ? "YES" : "D5") << row.condition << " with " << row.count;
  }
}

TEST_F(BranchTable, EveryConditionMustHold) {
  const char* blocks = "#2\r\nALL\r\n// comment line\r\nA == 1\r\n\r\nB >= 2 // why\r\n  C <> D\r\n#3\r\nNONE\r\n";
  RecordingScript script;
  script.Load(Labels({"ALL", "NONE"}), Table(blocks));
  ASSERT_EQ(script.IvBranches().Count(), 2);
  EXPECT_EQ(script.IvBranches().First()->conditionCount, 3);
  EXPECT_EQ(Chosen(script, 3), "NONE");  // no conditions
  LiveVariables.SetInt("A", 1);
  LiveVariables.SetInt("B", 2);
  EXPECT_EQ(Chosen(script, 2), "D2");  // C = D = 0
  LiveVariables.SetInt("C", 1);
  EXPECT_EQ(Chosen(script, 2), "ALL");
  LiveVariables.SetInt("B", 1);
  EXPECT_EQ(Chosen(script, 2), "D2");
}

// Errors name the table and the line where a block was expected or could take no more.
TEST_F(BranchTable, MalformedTablesNameTheirLine) {
  std::string eight, nine;
  for (int i = 0; i < 8; ++i) eight += "V" + std::to_string(i) + " == 0\n";
  nine = eight + "V8 == 0\n";
  struct Row {
    const char* name;
    std::string blocks;
    int line;  // 0: accepted
  } rows[] = {
      {"a letter where a block starts", "\n\nABC\n", 23},
      {"a letter after a block", "#1\nL\nX == 1\n\n.lab\n", 0},  // read as a condition
      {"a digit where a block starts", "  7\n", 21},
      {"eight conditions", "#1\nL\n" + eight, 0},
      {"nine conditions", "#1\nL\n" + nine, 31},
      {"nine conditions after comments", "#1\nL\n// a\n// b\n" + nine, 33},
  };
  for (const Row& row : rows) {
    RecordingScript script;
    DebugCapture debug;
    try {
      script.LoadIvTable(Table(row.blocks), "data/iv.txt");
      EXPECT_EQ(row.line, 0) << row.name;
    } catch (const ExceptionHandle& e) {
      EXPECT_EQ(e.line, row.line) << row.name;
      EXPECT_STREQ(e.source, "data/iv.txt") << row.name;
      EXPECT_EQ(std::string(e.message), Sjis(u8"書式が違います")) << row.name;
      EXPECT_EQ(script.LastCompileErrorText().line, row.line) << row.name;
      EXPECT_EQ(debug.All(),
                "data/iv.txt(" + std::to_string(row.line) + "): Compile Error: " + Sjis(u8"書式が違います") + "\n")
          << row.name;
    }
  }
}

// A NUL byte with text after it would end the table unseen and drop the blocks behind it: a
// compile error on the NUL's line. NULs that only pad the end are the end.
TEST_F(BranchTable, NulWithTextAfterItIsACompileError) {
  using namespace std::string_literals;
  struct Row {
    const char* name;
    std::string text;
    int line;  // 0: accepted
  } rows[] = {
      {"NUL in a default line", "D0\nD1\nD\0"s + "2\n" + Table("#1\nL\n"), 3},
      {"NUL in a short table's defaults", "D0\n\0D1\n"s, 2},
      {"NUL before the next block", Table("#1\nL1\n\0#2\nL2\n"s), 23},
      {"NUL in a block's label", Table("#1\nL\0\n#2\nL2\n"s), 22},
      {"NUL in a condition", Table("#1\nL1\nA ==\0 1\n#2\nL2\n"s), 23},
      {"NUL in a comment", Table("#1\nL1\n// c\0x\n"s), 23},
      {"NUL behind a header", std::string(128, '\0') + Table("#1\nL1\n\0#2\n"s), 23},
      {"NULs that pad the end", Table("#1\nL1\nA == 1\n") + std::string(5, '\0'), 0},
      {"NULs that pad a short table", "D0\n"s + std::string(5, '\0'), 0},
  };
  for (const Row& row : rows) {
    RecordingScript script;
    DebugCapture debug;
    try {
      script.LoadIvTable(row.text, "iv.txt");
      EXPECT_EQ(row.line, 0) << row.name;
    } catch (const ExceptionHandle& e) {
      EXPECT_EQ(e.line, row.line) << row.name;
      EXPECT_EQ(std::string(e.message), std::string(kNulInTextMessage)) << row.name;
      EXPECT_EQ(debug.All(),
                "iv.txt(" + std::to_string(row.line) + "): Compile Error: " + std::string(kNulInTextMessage) + "\n")
          << row.name;
    }
  }
}

TEST_F(BranchTable, KeysAndHeaders) {
  RecordingScript script;
  // A text that starts with NUL has a 128-byte header.
  std::string text(128, '\0');
  text[1] = 'x';
  text += Table("# no digits\nZERO\n#0042\nFORTYTWO\n");
  script.LoadIvTable(text, "iv.txt");
  script.Compile(Labels({"ZERO", "FORTYTWO"}), "run.txt");
  EXPECT_EQ(Chosen(script, 0), "ZERO");
  EXPECT_EQ(Chosen(script, 42), "FORTYTWO");
}

// Prepare makes the variables the conditions name, with 0; numbers and empty operands are no names.
TEST_F(BranchTable, RunDeclaresTheConditionVariables) {
  RecordingScript script;
  script.Load(".SED\n", Table("#1\nL\nSEEN >= 3\nFLAG == 12\n== 5\nOLD <> NEW\n"));
  LiveVariables.SetInt("OLD", 4);
  script.Run(-1);
  EXPECT_EQ(Value("SEEN"), 0);
  EXPECT_EQ(Value("FLAG"), 0);
  EXPECT_EQ(Value("NEW"), 0);
  EXPECT_EQ(Value("OLD"), 4);
  EXPECT_EQ(LiveVariables.Find(VAR_INTEGER, "3"), nullptr);
  EXPECT_EQ(LiveVariables.Find(VAR_INTEGER, ""), nullptr);
  EXPECT_EQ(LiveVariables.size(), 4u);
}

// IVG jumps by the table; its errors carry the IVG command's line.
TEST_F(BranchTable, IvgCommand) {
  struct Row {
    const char* source;
    const char* trace;
    const char* error;
    int line;
  } rows[] = {
      {".PST k = 1\n.IVG k\n.SED\n\n.LAB HIT\n", "2:9 3:25 5:34 6:5 7:34 8:5 8:0 ", u8"", 0},
      {".IVG 1\n.SED\n\n.LAB HIT\n", "2:25 6:34 7:5 7:0 ", u8"", 0},  // K is 0: the default line D1
      {".SED\n.IVG 2\n", "2:30 3:25 ", u8"ラベルが見つかりません。[GONE]", 3},
      {".SED\n.SED\n.IVG 25\n", "2:30 3:30 4:25 ", u8"ラベルが見つかりません。[#25]", 4},
  };
  for (const Row& row : rows) {
    RecordingScript script;
    script.Load(std::string(row.source) + "\n.LAB D1\n", Table("#1\nhit\nK == 1\n#2\ngone\n"));
    DebugCapture debug;
    int32_t line = 0;
    EXPECT_EQ(RunError(script, -1, &line), Sjis(row.error)) << row.source;
    EXPECT_EQ(script.trace, row.trace) << row.source;
    EXPECT_EQ(line, row.line) << row.source;
  }
}
