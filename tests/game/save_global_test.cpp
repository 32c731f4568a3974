#include <gtest/gtest.h>

#include <functional>

#include "game/global_save.h"
#include "save_test_support.h"

namespace {

class GlobalSave : public SaveTest {
 protected:
  static std::string Field(const std::vector<uint8_t>& f, size_t offset) {
    return std::string(reinterpret_cast<const char*>(f.data()) + offset);
  }
};

}  // namespace

TEST_F(GlobalSave, TheFirstFileHoldsTheStartValues) {
  SetHeroNames(Sjis(u8"海野"), Sjis(u8"空"));
  LoadGlobalSaveFile(game_, session_);
  const std::vector<uint8_t> f = FileBytes(kGlobalSavePath);
  ASSERT_EQ(f.size(), 2182u);
  EXPECT_EQ(std::vector<uint8_t>(f.begin(), f.begin() + 4), std::vector<uint8_t>(4, 0xFF));
  EXPECT_EQ(Field(f, 4), Sjis(u8"海野"));
  EXPECT_EQ(Field(f, 68), Sjis(u8"空"));
  for (size_t i = 132; i < f.size(); ++i) ASSERT_EQ(f[i], 0) << i;
  EXPECT_FALSE(Exists("save00.dat.tmp"));
}

TEST_F(GlobalSave, EverythingGatheredComesBackInOrder) {
  const std::string longFlag(40, 'F');  // longer than a 32-byte buffer holds
  session_.sceneFlags = {"STATION", longFlag};
  session_.seenBackgroundCodes = {"bgb", "bga"};
  game_.pageRead.SetRead(5);
  game_.pageRead.SetGameCleared();
  game_.lastSavedSlot = 4;
  SetHeroNames("Sora", Sjis(u8"凪"));
  EXPECT_TRUE(SaveGlobalSaveFile(game_, session_));
  ResetGame();
  LoadGlobalSaveFile(game_, session_);
  EXPECT_EQ(session_.sceneFlags, (std::vector<std::string>{"STATION", longFlag}));
  EXPECT_EQ(session_.seenBackgroundCodes, (std::vector<std::string>{"bgb", "bga"}));
  EXPECT_TRUE(game_.pageRead.IsRead(5));
  EXPECT_FALSE(game_.pageRead.IsRead(6));
  EXPECT_TRUE(game_.pageRead.IsGameCleared());
  EXPECT_EQ(game_.lastSavedSlot, 4);
  EXPECT_STREQ(HeroNamePart1, "Sora");
  EXPECT_EQ(std::string(HeroNamePart2), Sjis(u8"凪"));
}

TEST_F(GlobalSave, DamagedFilesReadWhatIsWhole) {
  GlobalSaveContents start;
  start.lastSlot = 7;
  start.pageRead.assign(kPageReadBytes, 0x11);
  start.sceneFlags = {"AB", "CD"};
  start.seenBackgrounds = {"bga", "bgb"};
  const std::vector<uint8_t> valid = EncodeGlobalSave(start);
  const std::string lead = "\x82";  // a lead byte without its trail byte
  const struct {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    std::vector<std::string> flags, codes;
    std::string name1;
  } cases[] = {
      {"no lists", [](auto& f) { f.resize(kGlobalSaveHeadSize); }, {}, {}, ""},
      {"cut in a flag", [](auto& f) { f.resize(kGlobalSaveHeadSize + 4); }, {"AB"}, {}, ""},
      {"no end of the codes", [](auto& f) { f.pop_back(); }, {"AB", "CD"}, {"bga", "bgb"}, ""},
      {"cut in a code", [](auto& f) { f.resize(f.size() - 3); }, {"AB", "CD"}, {"bga"}, ""},
      {"name without its NUL",
       [](auto& f) { std::fill_n(f.begin() + 4, 64, 'n'); },
       {"AB", "CD"},
       {"bga", "bgb"},
       std::string(63, 'n')},
      {"name ending in half a character",
       [lead](auto& f) {
         std::fill_n(f.begin() + 4, 64, 'n');
         f[4 + 62] = uint8_t(lead[0]);
       },
       {"AB", "CD"},
       {"bga", "bgb"},
       std::string(62, 'n')},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> f = valid;
    c.damage(f);
    WriteBytes(kGlobalSavePath, f);
    ResetGame();
    LoadGlobalSaveFile(game_, session_);
    EXPECT_EQ(game_.lastSavedSlot, 7) << c.what;
    EXPECT_EQ(game_.pageRead.bytes[100], 0x11) << c.what;
    EXPECT_EQ(session_.sceneFlags, c.flags) << c.what;
    EXPECT_EQ(session_.seenBackgroundCodes, c.codes) << c.what;
    EXPECT_EQ(std::string(HeroNamePart1), c.name1) << c.what;
  }
  // A head cut short is not read at all, and the file is left for the pass's end to replace.
  std::vector<uint8_t> cut = valid;
  cut.resize(2000);
  WriteBytes(kGlobalSavePath, cut);
  ResetGame();
  DebugCapture debug;
  LoadGlobalSaveFile(game_, session_);
  EXPECT_EQ(game_.lastSavedSlot, -1);
  EXPECT_EQ(game_.pageRead.bytes[100], 0);
  EXPECT_EQ(FileBytes(kGlobalSavePath).size(), 2000u);
  EXPECT_NE(debug.All().find("save00.dat: cannot be read"), std::string::npos);
}
