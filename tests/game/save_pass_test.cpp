#include <gtest/gtest.h>

#include "archive/archive.h"
#include "game/gui_script.h"
#include "save_test_support.h"
#include "surface/image_test_util.h"

namespace {

class SavePass : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    dir_.Write("data/iv.txt", "//\n");
    dir_.Write("data/_start.txt", Sjis(u8"一\n\n二\n"));
    ScriptArchive = ArchiveOpenDirectory(dir_.Prefix() + "data");
    ASSERT_NE(ScriptArchive, nullptr);
  }
  void TearDown() override {
    ArchiveClose(ScriptArchive);
    SaveTest::TearDown();
  }
};

}  // namespace

TEST_F(SavePass, ASlotThatDoesNotLoadSendsThePlayerBackToTheTitle) {
  WriteBytes("save/save04.dat", std::vector<uint8_t>(30, 1));
  ResumePage = 3;  // what a previous pass left
  BoxRecorder boxes;
  DebugCapture debug;
  EXPECT_EQ(RunGame("_start.txt", 5), 1);
  ASSERT_EQ(boxes.Texts().size(), 1u);
  EXPECT_EQ(boxes.Texts()[0], Sjis(u8"セーブデータ 04 を読み込めませんでした。"));
  EXPECT_EQ(ResumePage, 3);
  EXPECT_NE(debug.All().find("load: save/save04.dat: the file ends inside its head"), std::string::npos);
  // The pass still keeps the global save data.
  EXPECT_EQ(FileBytes(kGlobalSavePath).size(), 2182u);
  EXPECT_EQ(RunGame("_start.txt", 9), 1);  // no such slot
  EXPECT_EQ(boxes.Texts().size(), 2u);
}
