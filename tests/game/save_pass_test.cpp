#include <gtest/gtest.h>

#include "archive/archive.h"
#include "game/gui_script.h"
#include "game/save_slot.h"
#include "save_test_support.h"
#include "surface/image_test_util.h"

namespace {

class SavePass : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    dir_.Write("data/iv.txt", "//\n");
    dir_.Write("data/_start.txt", Sjis(u8"一\n\n二\n"));
    game_.scriptArchive = ArchiveOpenDirectory(dir_.Prefix() + "data");
    ASSERT_NE(game_.scriptArchive, nullptr);
  }
  void TearDown() override {
    ArchiveClose(game_.scriptArchive);
    SaveTest::TearDown();
  }
};

}  // namespace

TEST_F(SavePass, ASlotThatDoesNotLoadSendsThePlayerBackToTheTitle) {
  WriteBytes("save/save04.dat", std::vector<uint8_t>(30, 1));
  BoxRecorder boxes;
  DebugCapture debug;
  EXPECT_EQ(RunGame(game_, "_start.txt", 5), 1);
  ASSERT_EQ(boxes.Texts().size(), 1u);
  EXPECT_EQ(boxes.Texts()[0], Sjis(u8"セーブデータ 04 を読み込めませんでした。"));
  // The failed load leaves the session's page as it was: never a run from a stale page.
  session_.resumePage = 3;
  EXPECT_FALSE(LoadSaveSlot(4, script_));
  EXPECT_EQ(session_.resumePage, 3);
  EXPECT_NE(debug.All().find("load: save/save04.dat: the file ends inside its head"), std::string::npos);
  // The pass still keeps the global save data.
  EXPECT_EQ(FileBytes(kGlobalSavePath).size(), 2182u);
  EXPECT_EQ(RunGame(game_, "_start.txt", 9), 1);  // no such slot
  EXPECT_EQ(boxes.Texts().size(), 2u);
}

// A load is checked before it unwinds the game in progress: a slot that does not read, fails the
// checks or holds a page the script lacks is told and changes nothing of the game.
TEST_F(SavePass, ALoadIsCheckedBeforeTheGameInProgressIsLeft) {
  script_.Compile(Sjis(u8"一\n\n二\n"), "_start.txt");
  game_.currentScript = &script_;
  SaveSlotData data;
  data.page = 0;
  WriteBytes(SaveSlotPath(5), EncodeSaveSlot(data));
  data.page = 40;
  WriteBytes(SaveSlotPath(6), EncodeSaveSlot(data));
  std::vector<uint8_t> cut = EncodeSaveSlot(data);
  cut.resize(65700);
  WriteBytes(SaveSlotPath(7), cut);
  Commit("KEEP", 3);
  session_.resumePage = 1;
  BoxRecorder boxes;
  DebugCapture debug;
  EXPECT_TRUE(CheckSlotLoadable(game_, 5));
  EXPECT_FALSE(CheckSlotLoadable(game_, 6));
  EXPECT_FALSE(CheckSlotLoadable(game_, 7));
  EXPECT_FALSE(CheckSlotLoadable(game_, 8));  // no such file
  ASSERT_EQ(boxes.Texts().size(), 3u);
  EXPECT_EQ(boxes.Texts()[0], Sjis(u8"セーブデータ 06 を読み込めませんでした。"));
  EXPECT_NE(debug.All().find("save/save06.dat: page 40 is not in the script"), std::string::npos);
  EXPECT_NE(debug.All().find("save/save07.dat: the file ends inside the screen state"), std::string::npos);
  EXPECT_EQ(Live("KEEP"), 3);
  EXPECT_EQ(session_.resumePage, 1);
  game_.currentScript = nullptr;
}
