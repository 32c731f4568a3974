#include "game/kept_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include "game/global_save.h"
#include "platform/file.h"
#include "platform/message_box.h"
#include "platform/quit_signal.h"
#include "save_test_support.h"

namespace {

// Boxes answered from a list (Cancel once it is used up), their texts kept.
class AnsweredBoxes {
 public:
  explicit AnsweredBoxes(std::vector<int> answers, std::function<void()> onRetry = {})
      : answers_(std::move(answers)), onRetry_(std::move(onRetry)) {
    SetMessageBoxHook([this](std::string_view text, std::string_view, unsigned flags) {
      texts.emplace_back(text);
      this->flags.push_back(flags);
      int answer = IDCANCEL;
      if (!answers_.empty()) {
        answer = answers_.front();
        answers_.erase(answers_.begin());
      }
      if (answer == IDRETRY && onRetry_) onRetry_();
      return answer;
    });
  }
  ~AnsweredBoxes() { SetMessageBoxHook({}); }

  std::vector<std::string> texts;
  std::vector<unsigned> flags;

 private:
  std::vector<int> answers_;
  std::function<void()> onRetry_;
};

// A write that fails with each cause of the list in turn, then succeeds.
struct ScriptedWrite {
  std::vector<int> causes;
  int calls = 0;
  int operator()() {
    ++calls;
    return size_t(calls) <= causes.size() ? causes[size_t(calls) - 1] : 0;
  }
};

bool Write(KeptFiles& files, const char* name, ScriptedWrite& write) {
  return files.Write(name, "lost", [&] { return write(); });
}

}  // namespace

TEST(KeptFiles, AFailureIsToldWithItsCauseAndRetryWritesAgain) {
  KeptFiles files;
  ScriptedWrite write{{ENOSPC, ENOSPC}};
  AnsweredBoxes boxes({IDRETRY, IDRETRY});
  DebugCapture debug;
  EXPECT_TRUE(Write(files, "save00.dat", write));
  EXPECT_EQ(write.calls, 3);
  ASSERT_EQ(boxes.texts.size(), 2u);  // one box, shown again after the retry that failed
  EXPECT_EQ(boxes.texts[0], NotWrittenText("save00.dat", "lost", ENOSPC));
  EXPECT_NE(boxes.texts[0].find(Sjis(u8"ディスクの空き容量が足りません")), std::string::npos);
  EXPECT_NE(boxes.texts[0].find("No space left on device"), std::string::npos);
  // Retry and Cancel, Cancel the default: a box nobody answers never retries for ever.
  EXPECT_EQ(boxes.flags[0] & MB_TYPEMASK, unsigned(MB_RETRYCANCEL));
  EXPECT_EQ(DefaultMessageBoxAnswer(boxes.flags[0]), IDCANCEL);
  EXPECT_TRUE(files.AllWritten());
  EXPECT_NE(debug.All().find("save00.dat was not written: No space left on device"), std::string::npos);
}

TEST(KeptFiles, EachFileIsToldOnceALaunchAndItsLastWriteCounts) {
  KeptFiles files;
  AnsweredBoxes boxes({});
  ScriptedWrite failing{{EISDIR, EISDIR}};
  EXPECT_FALSE(Write(files, "save00.dat", failing));
  EXPECT_FALSE(Write(files, "save00.dat", failing));  // not told again
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_NE(boxes.texts[0].find(Sjis(u8"同じ名前のフォルダーがあります")), std::string::npos);
  EXPECT_FALSE(files.AllWritten());
  // Another file is told on its own.
  ScriptedWrite settings{{EACCES}};
  EXPECT_FALSE(Write(files, "soranagi03.ini", settings));
  EXPECT_EQ(boxes.texts.size(), 2u);
  // Once the last write of each reached the disk, everything is kept.
  EXPECT_TRUE(Write(files, "save00.dat", failing));
  EXPECT_FALSE(files.AllWritten());
  EXPECT_TRUE(Write(files, "soranagi03.ini", settings));
  EXPECT_TRUE(files.AllWritten());
  files.NoteHeldBack("save00.dat");
  EXPECT_FALSE(files.AllWritten());
  EXPECT_EQ(boxes.texts.size(), 2u);
}

TEST(KeptFiles, AfterAQuitBySignalNoBoxShows) {
  KeptFiles files;
  AnsweredBoxes boxes({IDRETRY});
  DebugCapture debug;
  InstallQuitSignals();
  std::raise(SIGTERM);
  ScriptedWrite write{{ENOSPC}};
  const bool written = Write(files, "save00.dat", write);
  RemoveQuitSignals();
  EXPECT_FALSE(written);
  EXPECT_EQ(write.calls, 1);
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_FALSE(files.AllWritten());
  EXPECT_NE(debug.All().find("save00.dat was not written"), std::string::npos);
}

namespace {
class KeptGlobalSave : public SaveTest {
 protected:
  void TearDown() override {
    FailFileWrites(0);
    SaveTest::TearDown();
  }
};
}  // namespace

// A full disk at a pass end: the box, and its Retry once room was made writes the file.
TEST_F(KeptGlobalSave, AFullDiskIsToldAndRetryWritesOnceThereIsRoom) {
  game_.pageRead.SetRead(3);
  FailFileWrites(ENOSPC);
  AnsweredBoxes boxes({IDRETRY}, [] { FailFileWrites(0); });
  EXPECT_TRUE(KeepGlobalSaveFile(game_, session_));
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0].rfind("save00.dat", 0), 0u);
  EXPECT_TRUE(game_.keptFiles.AllWritten());
  EXPECT_EQ(FileBytes(kGlobalSavePath).size(), 2182u);
  EXPECT_FALSE(Exists("save00.dat.tmp"));
}

TEST_F(KeptGlobalSave, AFolderInTheWayIsToldOnceAndTheGameDataKnowsTheFileIsNotKept) {
  std::filesystem::create_directory(kGlobalSavePath);
  AnsweredBoxes boxes({});
  LoadGlobalSaveFile(game_, session_);  // a pass starts: there is no file to read, so one is written
  EXPECT_FALSE(KeepGlobalSaveFile(game_, session_));
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0],
            NotWrittenText(kGlobalSavePath, Sjis(u8"既読やおまけの記録は保存されていません。"), EISDIR));
  EXPECT_FALSE(game_.keptFiles.AllWritten());
  EXPECT_TRUE(std::filesystem::is_directory(kGlobalSavePath));
  EXPECT_FALSE(Exists("save00.dat.tmp"));
}
