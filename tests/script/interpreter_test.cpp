#include "script/interpreter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "base/act.h"
#include "interpreter_support.h"
#include "platform/debug_output.h"
#include "script/name_lists.h"

namespace {
// "NAME=VALUE" must hold; "!NAME" means no such variable.
void ExpectVariables(std::string_view expected, const char* name) {
  // Words are split at white space, so an empty list checks nothing.
  std::istringstream words{std::string(expected)};
  for (std::string word; words >> word;) {
    if (word[0] == '!') {
      EXPECT_EQ(LiveVariables.Find(VAR_INTEGER, word.substr(1)), nullptr) << name << ": " << word;
      continue;
    }
    size_t equals = word.find('=');
    const VarEntry* entry = LiveVariables.Find(VAR_INTEGER, word.substr(0, equals));
    // The assertion returns from this helper only; the calling test goes on with its next row.
    ASSERT_NE(entry, nullptr) << name << ": " << word;
    EXPECT_EQ(entry->value, std::stoi(word.substr(equals + 1))) << name << ": " << word;
  }
}
}  // namespace

using Interpreter = InterpreterTest;

// Whole runs: which nodes execute ("line:type"), the variables after, or the runtime error.
TEST_F(Interpreter, RunsScenariosHeadless) {
  struct Row {
    const char* name;
    const char* source;
    int32_t page;
    bool replay;
    const char* trace;
    const char* variables;
    const char* error;  // UTF-8; empty when the run ends normally
    int32_t errorLine;
  } rows[] = {
      {"from the head", u8"あ\n\nい\n", -1, false, "2:1 3:34 4:1 4:0 ", "", u8"", 0},
      {"page 0 is the head", u8"あ\n\nい\n", 0, false, "2:1 3:34 4:1 4:0 ", "", u8"", 0},
      {"resume after a page break", u8"あ\n\nい\n\nう\n", 2, false, "6:1 6:0 ", "", u8"", 0},
      {"a page that does not exist", u8".SED\n\n.SED\n\n.SED\n\n.SED\n\n.SED\n", 5, false, "", "",
       u8"再開できるページが見つかりません", 5},
      {"a negative page that does not exist", u8".SED\n", -2, false, "", "", u8"再開できるページが見つかりません", -2},
      {"PST on a missing variable", u8".PST x + 5\n.PST y - 1\n.PST z = 007\n", -1, false, "2:9 3:9 4:9 4:0 ",
       "X=5 Y=-1 Z=7", u8"", 0},
      {"PST wraps in 32 bits", u8".PST x = 2147483647\n.PST x + 1\n", -1, false, "2:9 3:9 3:0 ", "X=-2147483648", u8"",
       0},
      {"PST with a non-numeric value", u8".SED\n.PST x = y\n", -1, false, "2:30 3:9 ", "X=0 !Y",
       u8"数値を指定してください。", 3},
      {"PJP on missing variables: 0 < 0 is false", u8".PJP a < b L\n.SED\n\n.LAB L\n", -1, false,
       "2:17 3:30 4:34 5:5 5:0 ", "!A !B", u8"", 0},
      {"PJP on missing variables: 0 = 0 jumps", u8".PJP a = b L\n.SED\n\n.LAB L\n", -1, false, "2:17 4:34 5:5 5:0 ",
       "!A !B", u8"", 0},
      {"PJP compares signed values", u8".PST a = 5\n.PJP a > 7 L\n.PJP 9 > a L\n.SED\n\n.LAB L\n", -1, false,
       "2:9 3:17 4:17 6:34 7:5 7:0 ", "A=5", u8"", 0},
      {"replay skips PST and PJP", u8".PST x = 5\n.PJP 1 = 1 L\n.SED\n\n.LAB L\n", -1, true,
       "2:9 3:17 4:30 5:34 6:5 6:0 ", "!X", u8"", 0},
      {"JMP to the page break in front of the label", u8".JMP end\n.SED\n\n.LAB END\n.RSP q\n", -1, false,
       "2:15 4:34 5:5 6:18 6:0 ", "Q=0", u8"", 0},
      {"a missing label", u8".SED\n.JMP nope\n", -1, false, "2:30 3:15 ", "", u8"ラベルが見つかりません。[NOPE]", 3},
      {"a label without a page break before it", u8".JMP L\n.LAB L\n", -1, false, "2:15 ", "",
       u8"ラベルの直前にページ区切りがありません", 2},
      {"duplicate labels: the first decides", u8".JMP L\n\n.LAB L\n.PST a = 1\n\n.LAB L\n.PST a = 2\n", -1, false,
       "2:15 3:34 4:5 5:9 6:34 7:5 8:9 8:0 ", "A=2", u8"", 0},
      {"duplicate labels: a first without a break fails", u8".JMP L\n.LAB L\n\n.LAB L\n", -1, false, "2:15 ", "",
       u8"ラベルの直前にページ区切りがありません", 2},
      {"a run of CLM is stepped over at once", u8".CLM あ\n.CLM い\n.CLM う\n.SED\n", -1, false, "2:12 5:30 5:0 ", "",
       u8"", 0},
      {"RJP with three targets picks the third from seed 1", u8".RJP a\n.RJP b\n.RJP c\n\n.LAB A\n\n.LAB B\n\n.LAB C\n",
       -1, false, "2:16 9:34 10:5 10:0 ", "", u8"", 0},
      {"RJP with two targets", u8".SED\n.RJP a\n.RJP b\n\n.LAB A\n\n.LAB B\n", -1, false, "2:30 3:16 ", "",
       u8"RJP: ジャンプ先を３つ指定してください。", 3},
      {"RJP with four targets", u8".RJP a\n.RJP b\n.RJP c\n.RJP d\n\n.LAB A\n\n.LAB B\n\n.LAB C\n\n.LAB D\n", -1, false,
       "2:16 ", "", u8"RJP: ジャンプ先を３つ指定してください。", 2},
      {"RJP to a missing label", u8".RJP a\n.RJP b\n.RJP c\n", -1, false, "2:16 ", "", u8"ラベルが見つかりません。[C]",
       2},
      {"no-op and presentation types step on", u8".LGR l\n.DON f\n.GRP bg\n@v\n.SEL 1 あ\n.END\n", -1, false,
       "2:13 3:22 4:2 5:14 6:10 7:27 7:0 ", "!F", u8"", 0},
      {"a coded script error keeps its line", u8".GRP err\n", -1, false, "2:2 ", "",
       u8"0002: 文字列の書き方に間違いがあります", 99},
  };
  for (const Row& row : rows) {
    RecordingScript script;
    script.Load(row.source);
    script.replayMode = row.replay ? 1 : 0;
    DebugCapture debug;
    int32_t line = 0;
    std::string error = RunError(script, row.page, &line);
    EXPECT_EQ(script.trace, row.trace) << row.name;
    EXPECT_EQ(error, Sjis(row.error)) << row.name;
    if (error.empty()) {
      EXPECT_EQ(script.finished, 1) << row.name;
      EXPECT_TRUE(debug.Lines().empty()) << row.name;
    } else {
      EXPECT_EQ(line, row.errorLine) << row.name;
      EXPECT_EQ(script.finished, 0) << row.name;
      EXPECT_EQ(debug.All(), "run.txt(" + std::to_string(row.errorLine) + "): Runtime Error: " + error + "\n")
          << row.name;
    }
    ExpectVariables(row.variables, row.name);
  }
}

TEST_F(Interpreter, StartPageSetsTheCurrentPage) {
  struct Row {
    int32_t page;
    int32_t current;
  } rows[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 2}};
  for (const Row& row : rows) {
    RecordingScript script;
    script.Load(u8"あ\n\nい\n\nう\n");
    script.currentPage = 77;
    EXPECT_EQ(script.Run(row.page), 0);
    EXPECT_EQ(script.currentPage, row.current) << row.page;
  }
}

// The page and the replay flag belong to one script: a run of another leaves them alone.
TEST_F(Interpreter, PageAndReplayAreTheScriptsOwn) {
  RecordingScript replayed;
  replayed.Load(u8"あ\n\nい\n");
  replayed.replayMode = 1;
  EXPECT_EQ(replayed.Run(1), 0);
  RecordingScript other;
  other.Load(".PST x = 5\n");
  EXPECT_EQ(other.Run(-1), 0);
  EXPECT_EQ(Value("x"), 5);
  EXPECT_EQ(other.currentPage, 0);
  EXPECT_EQ(replayed.currentPage, 1);
  EXPECT_EQ(replayed.replayMode, 1);
}

// Different seeds reach every one of the three targets.
TEST_F(Interpreter, RandomJumpFollowsTheGenerator) {
  // Each target writes its own number to W and leaves for E. Without the JMP the run would go on
  // into the next label's page and overwrite W; C needs none because E follows it.
  const char* source =
      u8".RJP a\n.RJP b\n.RJP c\n\n.LAB A\n.PST w = 1\n.JMP E\n\n.LAB B\n.PST w = 2\n.JMP E\n\n"
      u8".LAB C\n.PST w = 3\n\n.LAB E\n";
  struct Row {
    uint32_t seed;
    int32_t target;
  } rows[] = {{1, 3}, {2, 1}, {6, 2}};
  for (const Row& row : rows) {
    RecordingScript script;
    script.Load(source);
    // Seeded for each row, since the run before has already drawn from the generator. Seed 1 picks
    // the third target, seed 2 the first and seed 6 the second.
    SeedRandom(row.seed);
    script.Run(-1);
    // Value answers -999 for a missing variable, so a run that reached no target fails as well.
    EXPECT_EQ(Value("W"), row.target) << row.seed;
  }
}

TEST_F(Interpreter, ResetsByFirstLetter) {
  // RST sets to 0 the integers whose name starts with the letter, in either case, and RSX sets the
  // others to 0. "RSX a" keeps A1 and AB but resets B and C2; "RSX z" matches no name and so
  // resets all four.
  struct Row {
    const char* command;
    const char* variables;
  } rows[] = {
      {u8".RST a\n", "A1=0 AB=0 B=2 C2=3"},
      {u8".RST B\n", "A1=1 AB=1 B=0 C2=3"},
      {u8".RSX a\n", "A1=1 AB=1 B=0 C2=0"},
      {u8".RSX z\n", "A1=0 AB=0 B=0 C2=0"},
  };
  for (const Row& row : rows) {
    RecordingScript script;
    script.Load(row.command);
    // These must follow Load, which empties the variables.
    LiveVariables.SetInt("A1", 1);
    LiveVariables.SetInt("ab", 1);
    LiveVariables.SetInt("B", 2);
    LiveVariables.SetInt("c2", 3);
    // This name starts with A too, yet a reset leaves strings alone.
    LiveVariables.SetString("A9", "kept");
    script.Run(-1);
    ExpectVariables(row.variables, row.command);
    EXPECT_EQ(LiveVariables.Find(VAR_STRING, "A9")->text, "kept");
  }
}

// Requests raised by a command end the run; back to the title and load take the snapshot.
TEST_F(Interpreter, ScriptExceptionsAnswerTheirRequest) {
  struct Row {
    // The digit put behind "throw", which the command turns into the ScriptRequest. Requests 0 and
    // 1 make Run answer 1 and 2; requests 2 and 3 answer 0.
    int code;
    int result;
    bool snapshot;
  } rows[] = {{0, 1, true}, {1, 2, true}, {2, 0, false}, {3, 0, false}};
  for (const Row& row : rows) {
    RecordingScript script;
    // The second PST would make X 6, so the 5 expected below shows that nothing ran after the
    // request.
    script.Load(".PST x = 5\n.GRP throw" + std::to_string(row.code) + "\n.PST x = 6\n");
    // Load empties only LiveVariables. Without this the snapshot of row 1 would still be there in
    // row 2, which expects none.
    SavedVariables.Clear();
    DebugCapture debug;
    EXPECT_EQ(script.Run(-1), row.result) << row.code;
    EXPECT_EQ(script.trace, "2:9 3:2 ") << row.code;
    // A request still counts as a finished run, so Finish is called exactly once.
    EXPECT_EQ(script.finished, 1) << row.code;
    EXPECT_EQ(Value("X"), 5) << row.code;
    const VarEntry* saved = SavedVariables.Find(VAR_INTEGER, "X");
    EXPECT_EQ(saved != nullptr, row.snapshot) << row.code;
    if (saved) {
      EXPECT_EQ(saved->value, 5);
    }
    EXPECT_TRUE(debug.Lines().empty()) << row.code;
  }
}

// A command's ExceptionHandle ends the run with 0 and leaves a debug line; the quit leaves the run
// as it came, quietly, so that whoever runs the script again cannot take it for the run's end.
TEST_F(Interpreter, CommandExceptionsEndTheRun) {
  struct Row {
    const char* what;
    const char* debug;
    bool passedOn;
  } rows[] = {{"fail", "img(12): Command Error: missing bg01\n", false}, {"quit", "", true}};
  for (const Row& row : rows) {
    RecordingScript script;
    script.Load(std::string(".GRP ") + row.what + "\n.PST x = 1\n");
    DebugCapture debug;
    int result = -1;
    bool passedOn = false;
    try {
      result = script.Run(-1);
    } catch (const ExceptionHandle& e) {
      passedOn = true;
      EXPECT_EQ(e.type, kQuitErrorType) << row.what;
    }
    EXPECT_EQ(passedOn, row.passedOn) << row.what;
    if (!row.passedOn) {
      EXPECT_EQ(result, 0) << row.what;
    }
    EXPECT_EQ(script.trace, "2:2 ") << row.what;
    EXPECT_EQ(script.finished, 1) << row.what;
    EXPECT_EQ(debug.All(), row.debug) << row.what;
    ExpectVariables("!X", row.what);
  }
}

TEST_F(Interpreter, FindLabel) {
  RecordingScript script;
  // The two blank lines before "Second" make a single page break, so it is on page 2 and not 3.
  // "bare" directly follows another label and has no break of its own.
  script.Load(u8".SED\n\n.LAB first\n\n\n.LAB Second\n.LAB bare\n");
  ASSERT_NE(script.FindLabel("FIRST"), nullptr);
  EXPECT_EQ(script.FindLabel("first")->page, 1);
  EXPECT_EQ(script.FindLabel("second")->page, 2);
  EXPECT_EQ(script.FindLabel("third"), nullptr);
  // An unknown label answers null, but one that exists without a page break before it throws.
  try {
    script.FindLabel("BARE");
    ADD_FAILURE() << "no error";
  } catch (const TextScript::ScriptError2& e) {
    EXPECT_EQ(e.line, 8);
    EXPECT_EQ(std::string(e.message), Sjis(u8"ラベルの直前にページ区切りがありません"));
  }
}

TEST_F(Interpreter, PrepareRecordsTheScriptAsRead) {
  RecordingScript script;
  // Compile is called directly because Load would name the script "run.txt". The name is recorded
  // without folder and extension and is matched in any case.
  script.Compile(".SED\n", "data/scenario/Chapter1.txt");
  // Answers 0 for a name not yet recorded and 1 for a repeat. The fixture does not empty
  // ReadScriptNames, so no earlier test in the same process may have recorded this name.
  EXPECT_EQ(script.Prepare(), 0);
  EXPECT_EQ(ReadScriptNames.Contains("CHAPTER1"), 1);
  EXPECT_EQ(script.Prepare(), 1);
  EXPECT_EQ(script.Run(-1), 0);
  EXPECT_EQ(script.finished, 1);
}

TEST_F(Interpreter, BaseNotifyAnswersZero) {
  TextScript script;
  EXPECT_EQ(script.OnNotify(0x5000, 0, 0), 0);
}

namespace {
// Counts the frames it is asked to run and reports a fixed set of held keys.
struct FakeFrame : ParkedTaskFrame {
  void RunFrame() override { ++frames; }
  uint32_t HeldKeys() const override { return held; }
  int frames = 0;
  uint32_t held = 0;
};

// Owned by the test and reached through the task's data pointer. It must outlive the task, because
// the destroy message is counted here too.
struct TaskLog {
  int steps = 0;
  int hurried = 0;
  int destroyed = 0;
};

// Finishes after its third step.
int32_t CountingTask(ACT* node, uint32_t message, intptr_t, intptr_t) {
  auto* log = static_cast<TaskLog*>(node->data);
  // The step is counted before the comparison, so the third run-after message marks the task as
  // finished. The other messages leave the count alone.
  if (message == kACTRunAfter && ++log->steps == 3) node->status = kACTFinished;
  if (message == kParkedTaskHurryMessage) ++log->hurried;
  if (message == kACTDestroyed) ++log->destroyed;
  return 0;
}

// Adds the task system to the interpreter fixture. Tasks still left after a test are freed before
// the base fixture is torn down.
class ParkedTask : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    InitACT();
  }
  void TearDown() override {
    FreeAllACT();
    InterpreterTest::TearDown();
  }
};
}  // namespace

TEST_F(ParkedTask, IsSteppedOncePerFrameUntilItFinishes) {
  struct Row {
    // With 0x10000 or 0x40000 held the task hears the hurry message twice over its three steps;
    // 0x20000 does not hurry it.
    uint32_t held;
    int hurried;
  } rows[] = {{0, 0}, {0x10000, 2}, {0x40000, 2}, {0x20000, 0}};
  for (const Row& row : rows) {
    // Taken before MakeACT, so an equal count at the end shows that the task's node was given
    // back.
    int free = FreeACTCount();
    TaskLog log;
    FakeFrame frame;
    frame.held = row.held;
    RecordingScript script;
    script.Load(".GRP park\n.SED\n");
    // A parked task is stepped only when the script has a frame; the next test shows what happens
    // without one.
    script.SetFrame(&frame);
    script.taskToPark = MakeACT(CountingTask, &log);
    EXPECT_EQ(script.Run(-1), 0);
    EXPECT_EQ(script.trace, "2:2 3:30 3:0 ");
    EXPECT_EQ(log.steps, 3);
    EXPECT_EQ(frame.frames, 3);
    EXPECT_EQ(log.hurried, row.hurried) << row.held;
    EXPECT_EQ(log.destroyed, 1);
    EXPECT_EQ(script.ParkedTask(), nullptr);
    EXPECT_EQ(FreeACTCount(), free);
  }
}

// With no frame to wait on, the task gets the destroy message without a single step, and the run
// leaves one debug line.
TEST_F(ParkedTask, WithoutAFrameIsFreedAtOnce) {
  int free = FreeACTCount();
  TaskLog log;
  RecordingScript script;
  script.Load(".GRP park\n");
  script.taskToPark = MakeACT(CountingTask, &log);
  DebugCapture debug;
  EXPECT_EQ(script.Run(-1), 0);
  EXPECT_EQ(log.steps, 0);
  EXPECT_EQ(log.destroyed, 1);
  EXPECT_EQ(FreeACTCount(), free);
  EXPECT_EQ(debug.Lines().size(), 1u);
}

// However the frame ends the run while the task still runs, the task goes with the run.
TEST_F(ParkedTask, IsFreedHoweverTheFrameEndsTheRun) {
  enum class Raise { Request, Quit, CommandError, RuntimeError, CodedError };
  struct Row {
    const char* name;
    Raise raise;
    bool throws;  // out of Run
  } rows[] = {
      {"a request", Raise::Request, false},
      {"a quit", Raise::Quit, true},
      {"a command's error", Raise::CommandError, false},
      {"a runtime error", Raise::RuntimeError, true},
      {"a coded script error", Raise::CodedError, true},
  };
  for (const Row& row : rows) {
    int free = FreeACTCount();
    TaskLog log;
    struct ThrowingFrame : FakeFrame {
      Raise raise;
      void RunFrame() override {
        switch (raise) {
          case Raise::Request: throw ScriptException{ScriptRequest::StepBack};
          case Raise::Quit: ThrowException("main", 3, kQuitErrorType, "Quit");
          case Raise::CommandError: ThrowException("img", 12, 0, "missing %s", "bg01");
          case Raise::RuntimeError: ThrowScriptError2(5, "broken");
          case Raise::CodedError: throw TextScript::ScriptError{5, 2};
        }
      }
    } throwing;
    throwing.raise = row.raise;
    RecordingScript script;
    script.Load(".GRP park\n");
    script.SetFrame(&throwing);
    script.taskToPark = MakeACT(CountingTask, &log);
    DebugCapture debug;
    bool threw = false;
    try {
      EXPECT_EQ(script.Run(-1), 0) << row.name;
    } catch (const ExceptionHandle&) {
      threw = true;
    }
    EXPECT_EQ(threw, row.throws) << row.name;
    EXPECT_EQ(log.steps, 1) << row.name;
    EXPECT_EQ(log.destroyed, 1) << row.name;
    EXPECT_EQ(script.ParkedTask(), nullptr) << row.name;
    EXPECT_EQ(FreeACTCount(), free) << row.name;
  }
}

namespace {
// At namespace scope so that the pump, a lambda without captures, can count its calls.
int idlePumps = 0;
}  // namespace

TEST_F(Interpreter, ALoopThatNeverWaitsStillLetsTheIdlePumpAnswer) {
  // The pump answers a confirmed close on its third turn; the quit leaves the run.
  idlePumps = 0;
  SetIdlePump([] {
    if (++idlePumps == 3) ThrowException("main", 1, 1, "Quit");
  });
  RecordingScript spin;
  spin.Load(".PST n + 1\n\n.LAB SPIN\n.PST n + 1\n.JMP SPIN\n");
  EXPECT_THROW(spin.Run(-1), ExceptionHandle);
  EXPECT_EQ(idlePumps, 3);
  // The first PST, then four commands a turn: the third pump came after 3 x kCommandsWithoutFrame.
  EXPECT_EQ(Value("N"), int32_t(1 + 3 * kCommandsWithoutFrame / 4));

  // A loop that waits runs its frames and never needs the pump.
  idlePumps = 0;
  RecordingScript waits;
  waits.Load(".PST n = 0\n\n.LAB TURN\n.GRP frame\n.PST n + 1\n.PJP n < 30000 TURN\n");
  EXPECT_EQ(waits.Run(-1), 0);
  EXPECT_EQ(Value("N"), 30000);
  EXPECT_EQ(idlePumps, 0);
  SetIdlePump(nullptr);
}
