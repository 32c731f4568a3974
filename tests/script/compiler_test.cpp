/*
 * Feeds script texts to TextScript and checks what comes out: the node list as a text dump, the
 * exception and debug line of a failed compile, the variables declared on the way, and the pool
 * memory that nodes hold and give back. Most tests are tables of rows, with a new script for each
 * row so that no state passes between them. Two small subclasses check that Compile takes its
 * nodes from CreateCommand, and the last test drives the character reader directly, without
 * compiling.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/error.h"
#include "script/command_dump.h"
#include "script/script_command.h"
#include "script/script_lexer.h"
#include "script/text_script.h"
#include "script_test_support.h"

namespace {
// The script lives only inside this call. The dump is returned as a string of its own, so it stays
// usable after the nodes are gone.
std::string CompileAndDump(std::string_view source) {
  TextScript script;
  script.Compile(source, "test.txt");
  return DumpCommands(script);
}

size_t PoolUsed(MemoryPool& pool) {
  size_t used = 0;
  pool.GetStats(&used, nullptr, nullptr, nullptr);
  return used;
}
}  // namespace

using Compiler = ScriptTest;

// Source (UTF-8, compiled as CP932) and the node dump: line|type|operator|page|arguments.
TEST_F(Compiler, StatementFormsAndEdgeCases) {
  struct Row {
    const char* name;
    const char* source;
    const char* dump;
  } rows[] = {
      {"empty script", u8"", u8"1|0|-|0\n"},
      {"two message lines join", u8"あ\nい\n", u8"3|1|-|0|あ\nい\n3|0|-|0\n"},
      {"blank line between messages", u8"あ\n\nい\n", u8"2|1|-|0|あ\n3|34|-|1\n4|1|-|0|い\n4|0|-|0\n"},
      {"blank, comment, sharp and four-slash runs make one break", u8"あ\n\n\n\n// c\n＃ x\n//// y\n/// z\nい\n",
       u8"2|1|-|0|あ\n9|34|-|1\n10|1|-|0|い\n10|0|-|0\n"},
      {"pages numbered in order", u8"あ\n\nい\n\n\nう\n",
       u8"2|1|-|0|あ\n3|34|-|1\n4|1|-|0|い\n6|34|-|2\n7|1|-|0|う\n7|0|-|0\n"},
      {"lower-case GRP operand upper-cased", u8".grp bg01\n.Grp 012 bg02\n",
       u8"2|2|-|0|BG01\n3|2|-|0|012|BG02\n3|0|-|0\n"},
      {"message on the last line without LF", u8"あ", u8"1|1|-|0|あ\n1|0|-|0\n"},
      {"PST declares", u8".PST a - 5\n", u8"2|9|-|0|A|5\n2|0|-|0\n"},
      {"continuation starting with a space", u8"あ\n い\n", u8"2|1|-|0|あ\n3|1|-|0|い\n3|0|-|0\n"},
      {"comment ends a statement line", u8".GRP bg01 // x\n.GRP bg02 /// y\n",
       u8"2|2|-|0|BG01\n3|2|-|0|BG02\n3|0|-|0\n"},
      {"comment on the last line", u8".GRP bg01\n// end", u8"2|2|-|0|BG01\n2|0|-|0\n"},
      {"CR LF and lone CR", u8"あ\r\nい\r\r.GRP x\r\n", u8"3|1|-|0|あ\nい\n4|34|-|1\n5|2|-|0|X\n5|0|-|0\n"},
      {"at sign is a voice", u8"@v_01\n", u8"2|14|-|0|V_01\n2|0|-|0\n"},
      {"sharp sign continues a message", u8"あ\n＃い\n", u8"3|1|-|0|あ\n＃い\n3|0|-|0\n"},
      {"blanks and tabs inside a message are kept", u8"\t あ い\t\n", u8"2|1|-|0|あ い\t\n2|0|-|0\n"},
      {"names take digits, at and underscore", u8".JMP l@b_2\n.LAB abc9\n",
       u8"2|15|-|0|L@B_2\n3|5|-|0|ABC9\n3|0|-|0\n"},
      {"leading blank lines", u8"\n\n.SED\n", u8"3|34|-|1\n4|30|-|0\n4|0|-|0\n"},
      {"blank run at the end", u8".SED\n\n\n", u8"2|30|-|0\n4|34|-|1\n4|0|-|0\n"},
      {"every form",
       u8"あ\n.SEL 1 はい\n.RMS て\n.CLM く\n.GRP b\n.GRP b c\n.CHR c\n.CHL c\n.LGR l\n.WAV w\n"
       u8".VOI v\n@v\n.S1A a\n.S1B b\n.S1M\n.S2A a\n.S2B b\n.S2M\n.FLS 3\n.JMP l\n.RJP r\n"
       u8".PJP x = y l\n.PJP x < 5 l\n.PJP 5 > y l\n.PST v = 1\n.PST v + 2\n.PST v - 3\n"
       u8".RSP q\n.RST a\n.RSX B\n.SFS s\n.DGR d\n.DON f\n.DOF\n.TOF\n.IVG 7\n.SSL s\n"
       u8".END e\n.END1 e\n.END2 e\n.END\n.END1\n.END2\n.SED\n.LAB n\n",
       u8"2|1|-|0|あ\n3|10|-|0|1|はい\n4|11|-|0|て\n5|12|-|0|く\n6|2|-|0|B\n7|2|-|0|B|C\n8|3|-|0|C\n"
       u8"9|4|-|0|C\n10|13|-|0|L\n11|8|-|0|W\n12|14|-|0|V\n13|14|-|0|V\n14|36|-|0|A\n15|37|-|0|B\n"
       u8"16|38|-|0\n17|39|-|0|A\n18|40|-|0|B\n19|41|-|0\n20|35|-|0|3\n21|15|-|0|L\n22|16|-|0|R\n"
       u8"23|17|=|0|X|Y|L\n24|17|<|0|X|5|L\n25|17|>|0|5|Y|L\n26|9|=|0|V|1\n27|9|+|0|V|2\n28|9|-|0|V|3\n"
       u8"29|18|-|0|Q\n30|19|-|0|A\n31|20|-|0|B\n32|21|-|0|S\n33|31|-|0|D\n34|22|-|0|F\n35|23|-|0\n"
       u8"36|24|-|0\n37|25|-|0|7\n38|26|-|0|S\n39|27|-|0|E\n40|28|-|0|E\n41|29|-|0|E\n42|27|-|0\n"
       u8"43|28|-|0\n44|29|-|0\n45|30|-|0\n46|5|-|0|N\n46|0|-|0\n"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(CompileAndDump(Sjis(row.source)), DumpRows(row.dump)) << row.name;
  }
}

// Source -> error message and line. Grammar errors name the line of the offending statement.
TEST_F(Compiler, ErrorsNameTheirLine) {
  struct Row {
    const char* source;
    const char* message;
    int line;
  } rows[] = {
      {u8".XYZ\n", u8"コマンド名が違います。", 1},
      {u8"あ\n\n.grpx a\n", u8"コマンド名が違います。", 3},
      {u8"._A\n", u8"コマンド名が違います。", 1},
      {u8".RST ab\n", u8"変数名は１文字にして下さい", 1},
      {u8".GRP a\n.RSX 12\n", u8"変数名は１文字にして下さい", 2},
      {u8".GRP bg01", u8"syntax error", 1},
      {u8".SED", u8"syntax error", 1},
      {u8".GRP\n", u8"syntax error", 1},
      {u8".GRP a b c\n", u8"syntax error", 1},
      {u8"\n\nA\n", u8"syntax error", 3},
      {u8"＃ x", u8"syntax error", 1},
      {u8"//// x", u8"syntax error", 1},
      {u8".PJP a = b\n", u8"syntax error", 1},
      {u8".PJP a + b c\n", u8"syntax error", 1},
      {u8".PST a < 1\n", u8"syntax error", 1},
      {u8"あ\n.\n", u8"syntax error", 2},
      {u8".SEL 1\nはい\n", u8"syntax error", 1},
      {u8"=\n", u8"syntax error", 1},
      {u8"ｱ\n", u8"syntax error", 1},
      {u8"@\n", u8"syntax error", 1},
      {u8".END1 a b\n", u8"syntax error", 1},
      {u8"/x\n", u8"syntax error", 1},
      {u8".GRP .@\n", u8"syntax error", 1},
  };
  for (const Row& row : rows) {
    TextScript script;
    DebugCapture debug;
    try {
      script.Compile(Sjis(row.source), "err.txt");
      // Without this, a source that compiles by mistake would leave the try block and pass
      // unnoticed. The failure is not fatal, so the remaining rows still run.
      ADD_FAILURE() << "compiled: " << row.source;
    } catch (const ExceptionHandle& e) {
      EXPECT_STREQ(e.source, "err.txt");
      EXPECT_EQ(e.message, Sjis(row.message)) << row.source;
      EXPECT_EQ(e.line, row.line) << row.source;
      EXPECT_EQ(e.type, 0);
      // Only the unknown command name is reported with the "Compile Error: " prefix. ".XYZ" gives
      // "err.txt(1): Compile Error: " and the message, while ".RST ab" gives "err.txt(1): " and
      // the message directly.
      bool fromLexer = Sjis(row.message) == Sjis(u8"コマンド名が違います。");
      std::string line = "err.txt(" + std::to_string(row.line) + "): " + (fromLexer ? "Compile Error: " : "") +
                         Sjis(row.message) + "\n";
      // Guards the index below and also requires that one failure is reported exactly once.
      ASSERT_EQ(debug.Lines().size(), 1u) << row.source;
      EXPECT_EQ(debug.Lines()[0], line) << row.source;
    }
  }
}

TEST_F(Compiler, LexerErrorIsKeptAsTheLastCompileError) {
  TextScript script;
  DebugCapture debug;
  EXPECT_THROW(script.Compile(".GRP a\n.XYZ\n", "x.txt"), ExceptionHandle);
  // The error must stay readable from the script after the exception has been caught.
  EXPECT_EQ(script.LastCompileErrorText().line, 2);
  EXPECT_EQ(std::string(script.LastCompileErrorText().message), Sjis(u8"コマンド名が違います。"));
}

TEST_F(Compiler, VariablesAreDeclaredOnlyForWholeStatements) {
  TextScript script;
  DebugCapture debug;
  EXPECT_THROW(script.Compile(".PST a = 1\n.PJP b < 7 l\n.DON c\n.PST d = 1 2\n", "v.txt"), ExceptionHandle);
  // The first three statements were complete before the fourth failed, and the failed compile does
  // not take their variables back.
  EXPECT_NE(LiveVariables.Find(VAR_INTEGER, "A"), nullptr);
  EXPECT_NE(LiveVariables.Find(VAR_INTEGER, "B"), nullptr);
  EXPECT_NE(LiveVariables.Find(VAR_INTEGER, "C"), nullptr);
  EXPECT_EQ(LiveVariables.Find(VAR_INTEGER, "7"), nullptr);  // numbers are not variables
  EXPECT_EQ(LiveVariables.Find(VAR_INTEGER, "D"), nullptr);
  // Three in all also rules out the label L of the .PJP statement, which is an operand but no
  // variable.
  EXPECT_EQ(LiveVariables.size(), 3u);
}

TEST_F(Compiler, TextBehindAHeaderAndTheEndOfTheText) {
  struct Row {
    const char* name;
    std::string source;
    const char* dump;
  } rows[] = {
      {"header skipped", std::string(128, '\0') + ".GRP x\n", "2|2|-|0|X\n2|0|-|0\n"},
      {"short text starting with NUL is empty", std::string("\0.GRP x\n", 8), "1|0|-|0\n"},
      {"header alone", std::string(128, '\0'), "1|0|-|0\n"},
      {"NULs that pad the end", std::string(".SED\n\0\0\0", 8), "2|30|-|0\n2|0|-|0\n"},
      {"NULs that pad the end of a message", Sjis(u8"あ") + std::string(3, '\0'), u8"1|1|-|0|あ\n1|0|-|0\n"},
      {"header, text and padding", std::string(128, '\0') + ".SED\n" + std::string(500, '\0'), "2|30|-|0\n2|0|-|0\n"},
      {"full stop before the end", ".SED\n.", "2|30|-|0\n2|0|-|0\n"},
  };
  for (const Row& row : rows) EXPECT_EQ(CompileAndDump(row.source), DumpRows(row.dump)) << row.name;
}

// A NUL byte with anything but more NULs after it would end the text unseen: a compile error on
// the NUL's line.
TEST_F(Compiler, NulWithTextAfterItIsACompileError) {
  using namespace std::string_literals;
  struct Row {
    const char* name;
    std::string source;
    int line;
  } rows[] = {
      {"NUL in the middle of a line", ".SED\n.GRP a\0b\n"s, 2},
      {"NUL, then text on a later line", ".SED\n\0\n\n.GRP x\n"s, 2},
      {"NUL inside a message", Sjis(u8"あ\n\nい") + "\0"s + Sjis(u8"う\n"), 3},
      {"NUL inside a comment", ".SED\n// c\0x\n"s, 2},
      {"NUL then a line feed", ".SED\n\0\0\n"s, 2},
      {"a thousand NULs in the middle", ".SED\n\n.SED\n"s + std::string(1000, '\0') + ".GRP x\n"s, 4},
      {"NUL behind a header", std::string(128, '\0') + ".SED\n\0x"s, 2},
  };
  for (const Row& row : rows) {
    TextScript script;
    DebugCapture debug;
    try {
      script.Compile(row.source, "nul.txt");
      ADD_FAILURE() << "compiled: " << row.name;
    } catch (const ExceptionHandle& e) {
      EXPECT_EQ(e.message, std::string(kNulInTextMessage)) << row.name;
      EXPECT_EQ(e.line, row.line) << row.name;
      EXPECT_EQ(debug.All(),
                "nul.txt(" + std::to_string(row.line) + "): Compile Error: " + std::string(kNulInTextMessage) + "\n")
          << row.name;
    }
  }
}

// Each line is 3000 two-byte characters, so the joined message has 6000 + 1 + 6000 = 12001 bytes.
// A fixed token buffer smaller than that would cut it or split it into several nodes.
TEST_F(Compiler, LongTokensAreKeptWhole) {
  std::string line;
  for (int i = 0; i < 3000; ++i) line += Sjis(u8"あ");
  std::string name(5000, 'n');
  TextScript script;
  script.Compile(line + "\n" + line + "\n.JMP " + name + "\n", "long.txt");
  ScriptCommand* message = script.FirstCommand();
  ASSERT_EQ(message->type, CMD_MESSAGE);
  EXPECT_EQ(message->ArgText(0), line + "\n" + line);
  // No blank line separates the message from .JMP, so no page break node stands between them.
  EXPECT_EQ(message->NextCommand()->ArgText(0), std::string(5000, 'N'));
}

TEST_F(Compiler, NodesAndArgumentsGoBackToTheirPools) {
  // The counts at the start are the base for the check inside the block, which measures only what
  // this script adds.
  size_t args = PoolUsed(ScriptArgPool), links = PoolUsed(ScriptArgLinkPool);
  {
    TextScript script;
    script.Compile(Sjis(u8".GRP a b\nあ\n\n.PJP x < 1 l\n"), "p.txt");
    // Six arguments: two for .GRP, one for the message and three for .PJP (X, 1 and L). The
    // operator is not an argument, and the page break and closing node have none. Every pool block
    // also costs its header.
    EXPECT_EQ(PoolUsed(ScriptArgPool), args + 6 * (sizeof(ScriptArg) + MemoryPool::kHeaderSize));
    EXPECT_EQ(PoolUsed(ScriptArgLinkPool), links + 6 * (sizeof(ScriptArgLink) + MemoryPool::kHeaderSize));
    // The last node is the closing one, so the .PJP node is the one before it.
    ScriptCommand* pjp = script.LastCommand()->PreviousCommand();
    EXPECT_EQ(pjp->ArgCount(), 3);
    // An index past either end gives null; callers can probe for an optional argument this way.
    EXPECT_EQ(pjp->Arg(3), nullptr);
    EXPECT_EQ(pjp->Arg(-1), nullptr);
    EXPECT_EQ(pjp->Script(), &script);
  }
  {
    TextScript failed;
    DebugCapture debug;
    // The .GRP statement has already taken its two arguments when .RST fails, so this covers the
    // release of a half-built script.
    EXPECT_THROW(failed.Compile(".GRP a b\n.RST xy\n", "f.txt"), ExceptionHandle);
  }
  // Compared with zero and not with the starting counts, so nothing else may hold pool memory at
  // this point either.
  EXPECT_EQ(PoolUsed(ScriptArgPool), 0u);
  EXPECT_EQ(PoolUsed(ScriptArgLinkPool), 0u);
}

namespace {
// A script whose nodes are its own class, as the game's script makes them.
struct CountingCommand : ScriptCommand {
  // The node keeps a pointer to the script's counter and writes through it when destroyed, so the
  // counter must outlive every node.
  explicit CountingCommand(int* live) : live_(live) { ++*live_; }
  ~CountingCommand() override { --*live_; }
  int* live_;
};
struct CountingScript : TextScript {
  ScriptCommand* CreateCommand() override {
    auto* node = new CountingCommand(&live);
    node->line = static_cast<uint16_t>(ReaderLine() + 1000);
    return node;
  }
  // The nodes have to go while live still exists. Members are destroyed before the base class
  // destructor runs, so leaving the deletion to the base would let the nodes decrement a counter
  // whose lifetime is over.
  ~CountingScript() override { DeleteAll(); }
  int live = 0;
};
}  // namespace

TEST_F(Compiler, SubclassesMakeTheNodes) {
  auto* script = new CountingScript;
  script->Compile(Sjis(u8"あ\n\n.SED\n"), "c.txt");
  // Message, page break, .SED and the closing node.
  EXPECT_EQ(script->live, 4);
  EXPECT_EQ(DumpCommands(*script), DumpRows(u8"1002|1|-|0|あ\n1003|34|-|1\n1004|30|-|0\n1004|0|-|0\n"));
  for (auto* node = script->FirstCommand(); node; node = node->NextCommand())
    EXPECT_NE(dynamic_cast<CountingCommand*>(node), nullptr);
  int* live = &script->live;
  // Called by hand so that the counter can be read while the script still exists. The delete below
  // runs DeleteAll again, which must therefore cope with an empty list.
  script->DeleteAll();
  EXPECT_EQ(*live, 0);
  delete script;
}

TEST(ScriptReader, CharactersLinesAndPushBack) {
  TextScript script;
  script.StartReading("a\r\nb\rc\n// x\nd//");
  EXPECT_EQ(script.GetChar(), 'a');
  EXPECT_EQ(script.GetChar(), '\n');
  EXPECT_EQ(script.ReaderLine(), 2);
  // Putting a line feed back also takes the line count back, from 2 to 1, and reading it again
  // restores 2. A CR LF pair comes back as a single line feed, not as two characters.
  script.UngetChar('\n');
  EXPECT_EQ(script.ReaderLine(), 1);
  EXPECT_EQ(script.GetChar(), '\n');
  EXPECT_EQ(script.ReaderLine(), 2);
  EXPECT_EQ(script.GetChar(), 'b');
  EXPECT_EQ(script.GetChar(), '\n');  // a lone CR
  EXPECT_EQ(script.GetChar(), 'c');
  EXPECT_EQ(script.GetCharNoComment(), '\n');
  EXPECT_EQ(script.GetCharNoComment(), '\n');  // the comment's line feed
  EXPECT_EQ(script.ReaderLine(), 5);
  std::string name;
  // ReadName stops in front of the first character that cannot belong to a name, so the "//" is
  // still there for the next call to recognise as a comment.
  script.ReadName(name);
  EXPECT_EQ(name, "d");
  // This comment runs to the end of the text with no line feed behind it, so the result is 0
  // instead of a line feed.
  EXPECT_EQ(script.GetCharNoComment(), 0);
  EXPECT_EQ(script.GetChar(), 0);  // the end stays the end
  script.SkipLine();
  EXPECT_EQ(script.GetChar(), 0);

  // Starting again resets the line count, which stood at 5: the single line feed in this text
  // brings it to 2. SkipWhite passes line feeds as well as blanks and tabs, and ReadDigits leaves
  // the x unread.
  script.StartReading(" \t\n 12x");
  script.SkipWhite();
  std::string digits;
  script.ReadDigits(digits);
  EXPECT_EQ(digits, "12");
  EXPECT_EQ(script.GetChar(), 'x');
  EXPECT_EQ(script.ReaderLine(), 2);
}
