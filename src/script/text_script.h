// A scenario script: its source reader, its compiler entry and the list of compiled commands.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "script/branch_table.h"
#include "script/linked_list.h"
#include "script/script_command.h"
#include "script/variables.h"

struct ACT;
class ParkedTaskFrame;

class TextScript : public LinkedList {
 public:
  // An error by code into ScriptErrorTable.
  struct ScriptError {
    int32_t line = 0;
    int32_t code = 0;
  };
  // An error with its own message.
  struct ScriptError2 {
    int32_t line = 0;
    char message[1024] = {};
  };

  TextScript() = default;
  ~TextScript() override;

  // A new unlinked node owned by no list yet, carrying the reader's line. Subclasses make their
  // own node classes here; the deleting destructor must give the node back where it came from.
  virtual ScriptCommand* CreateCommand();
  // Called by Run before the first command: resets the page, declares the branch-table variables
  // and records the script as read. Answers 1 when it had been read before.
  virtual int Prepare();
  // Called when a run ends without an error.
  virtual void Finish() {}
  // Runs from the head (start page -1 or 0) or from the command after page break startPage.
  // Answers 0 at the end, 1 back to the title, 2 load the requested slot. Script errors leave as
  // ExceptionHandle after the runtime-error debug line.
  virtual int Run(int32_t startPage);
  // Notifications a subclass defines; the base answers 0.
  virtual intptr_t OnNotify(uint32_t message, intptr_t data, intptr_t extra);

  // The page break in front of the first label of that name, or null when there is none.
  ScriptCommand* FindLabel(std::string_view label) const;
  ScriptCommand* CurrentCommand() const { return current_; }

  // The page break this run has reached: Prepare sets 0, Run the start page, and the game's page
  // break its own number. A save stores it.
  int32_t currentPage = 0;
  // Non-zero while a scene is replayed: PST and PJP change nothing then.
  int32_t replayMode = 0;
  // The variables this run changes, and those its page breaks committed (what a save stores).
  ScriptVariables Variables() const { return {LiveVariables, SavedVariables}; }

  // Reads the branch table (20 default lines, then #key blocks). Errors leave as ExceptionHandle
  // with name as source. Answers 0.
  int LoadIvTable(std::string_view text, const char* name);
  // The page break of the label the table chooses for key.
  ScriptCommand* EvalIvBranch(int32_t key) const;
  const IvDefaultList& IvDefaults() const { return ivDefaults_; }
  const IvBranchList& IvBranches() const { return ivBranches_; }

  // Gives a task to the run loop, which steps it once before each frame until it finishes. Needs
  // the frame side; without one the task is freed at once.
  void ParkTask(ACT* task);
  ACT* ParkedTask() const { return parkedTask_; }
  void SetFrame(ParkedTaskFrame* frame) { frame_ = frame; }

  // Compiles text into the command list, closes it with RETURN and numbers the page breaks.
  // Errors leave as ExceptionHandle with the script name as source. Answers 0.
  int Compile(std::string_view text, const char* name);

  const std::string& Name() const { return name_; }
  ScriptCommand* FirstCommand() const { return static_cast<ScriptCommand*>(Head()); }
  ScriptCommand* LastCommand() const { return static_cast<ScriptCommand*>(Tail()); }
  int32_t LastCompileErrorLine() const { return lastErrorLine_; }
  int32_t LastCompileErrorCode() const { return lastErrorCode_; }
  const ScriptError2& LastCompileErrorText() const { return lastErrorText_; }

  // Source reader. Characters are 0-255; 0 is the end of the text and stays the end.
  // A text that starts with NUL has a 128-byte header in front of it.
  void StartReading(std::string_view text);
  // How many bytes of the text that header takes: the whole of a text too short to hold it.
  static size_t HeaderLength(std::string_view text);
  int ReaderLine() const { return readerLine_; }
  // CR LF and a lone CR read as one LF; every LF read counts a line.
  int GetChar();
  // Pushes c back; pushing an LF takes the line back.
  void UngetChar(int c);
  void SkipBlanks();
  void SkipWhite();
  void SkipLine();
  // Appends a run of digits, or of name characters (0-9, @, A-Z, _, a-z), to out.
  void ReadDigits(std::string& out);
  void ReadName(std::string& out);
  // As GetChar, but "//" skips to the end of the line and answers its LF.
  int GetCharNoComment();
  // For a reader stopped at a NUL byte: NULs may only pad the end, so one followed by anything but
  // more NULs is a compile error on its line rather than an end that drops the rest unseen.
  void CheckEndIsTheEnd() const;

 private:
  static constexpr int kPushBackDepth = 4;

  std::string name_;
  int32_t readerLine_ = 1;
  std::string_view text_;
  size_t cursor_ = 0;
  unsigned char pushBack_[kPushBackDepth] = {};
  int32_t pushCount_ = 0;
  int32_t lastErrorLine_ = 0;
  int32_t lastErrorCode_ = 0;
  ScriptError2 lastErrorText_;
  // Declared before the blocks so that the blocks go first.
  IvDefaultList ivDefaults_;
  IvBranchList ivBranches_;
  ACT* parkedTask_ = nullptr;
  ParkedTaskFrame* frame_ = nullptr;
  ScriptCommand* current_ = nullptr;

  ScriptCommand* StartCommand(int32_t startPage);
  void ServiceParkedTask();
  void FreeParkedTask();
  void ReadIvDefaults();
  void ReadIvBlocks();
};

// Formats an error message (cut to 1023 bytes without splitting a character) and sets the line.
TextScript::ScriptError2& MakeScriptError2(TextScript::ScriptError2& record, int32_t line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
[[noreturn]] void ThrowScriptError2(int32_t line, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The compile error of a NUL byte with text after it (NULs that only pad the end are allowed).
inline constexpr const char kNulInTextMessage[] = "テキストの途中に NUL 文字 (0x00) があります。";

// Texts of TextScript::ScriptError codes 0 to 15.
extern const char* const ScriptErrorTable[16];
const char* ScriptErrorText(int32_t code);
