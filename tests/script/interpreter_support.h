// A script whose commands record what runs, for driving whole scenarios in the tests. GRP commands
// with these operands act instead of stepping on: THROW0-THROW3 raise that ScriptException, FAIL
// raises an ExceptionHandle of unit "img" line 12, QUIT the unreported quit, ERR a coded script
// error at line 99, PARK parks the script's task, FRAME counts a frame as a wait would.
#pragma once
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/idle_pump.h"
#include "base/services.h"
#include "script/text_script.h"
#include "script_test_support.h"

struct ACT;

class RecordingScript : public TextScript {
 public:
  // Starts on a page that Prepare must reset.
  RecordingScript() { currentPage = 77; }
  ScriptCommand* CreateCommand() override;
  void Finish() override { ++finished; }

  // Compiles, then empties the variables as a story pass does before its run.
  RecordingScript& Load(std::string_view utf8Source, std::string_view ivUtf8 = {}) {
    if (!ivUtf8.empty()) LoadIvTable(Sjis(ivUtf8), "iv.txt");
    Compile(Sjis(utf8Source), "run.txt");
    LiveVariables.Clear();
    return *this;
  }

  std::string trace;  // "line:type " for every executed node
  int finished = 0;
  ACT* taskToPark = nullptr;
};

class RecordingCommand : public ScriptCommand {
 public:
  ScriptCommand* Execute() override {
    auto& script = *static_cast<RecordingScript*>(Script());
    script.trace += std::to_string(line) + ":" + std::to_string(type) + " ";
    if (type != CMD_GRP) return ScriptCommand::Execute();
    std::string_view what = ArgText(0);
    if (what.starts_with("THROW")) throw ScriptException{ScriptRequest(what[5] - '0')};
    if (what == "FAIL") ThrowException("img", 12, 0, "missing %s", "bg01");
    if (what == "QUIT") ThrowException("main", 3, 1, "Quit");
    if (what == "ERR") throw TextScript::ScriptError{99, 2};
    if (what == "PARK") script.ParkTask(script.taskToPark);
    if (what == "FRAME") CountFrame();
    return ScriptCommand::Execute();
  }
};

inline ScriptCommand* RecordingScript::CreateCommand() {
  auto* node = new RecordingCommand;
  node->line = static_cast<uint16_t>(ReaderLine());
  return node;
}

// Every run starts with empty maps and seed 1.
class InterpreterTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    SeedRandom(1);
  }

  // Runs and answers the message of the runtime error, or empty when the run ended.
  static std::string RunError(TextScript& script, int32_t page, int32_t* line = nullptr) {
    try {
      script.Run(page);
    } catch (const ExceptionHandle& e) {
      if (line) *line = e.line;
      return e.message;
    }
    return {};
  }

  static int32_t Value(std::string_view name) {
    const VarEntry* entry = LiveVariables.Find(VAR_INTEGER, name);
    return entry ? entry->value : -999;
  }
};
