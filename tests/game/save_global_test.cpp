/*
 * Checks how the global save file is written, read back and kept when it is damaged. Most tests
 * put bytes at the save path, reset the game so that old values do not linger in memory, load, and
 * compare. A file with a whole head gives up whatever entries are whole, while one that cannot be
 * read is moved to a free name and replaced by a fresh file. If no name is free, the old file
 * stays and later saves refuse to touch it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <functional>

#include "game/global_save.h"
#include "platform/file.h"
#include "platform/message_box.h"
#include "save_test_support.h"

namespace {

class GlobalSave : public SaveTest {
 protected:
  // Reads up to the first NUL from offset on, so the data must hold one there; the names looked at
  // are shorter than their 64-byte fields.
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
  // Four 0xFF bytes are -1 as an int32, the slot number that stands for none.
  EXPECT_EQ(std::vector<uint8_t>(f.begin(), f.begin() + 4), std::vector<uint8_t>(4, 0xFF));
  EXPECT_EQ(Field(f, 4), Sjis(u8"海野"));
  // The first name starts after the 4-byte slot number and has 64 bytes, so the second is at 4 +
  // 64 = 68 and ends before 132.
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
  // Clears the values from memory, so that what the checks below find has come from the file.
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
  // A list entry counts only with its NUL. Four bytes past the head hold AB, its NUL and the C of
  // CD, so AB alone is read; three bytes off the end reach into bgb and leave only bga.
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
         // A name without a NUL keeps its first 63 bytes. The lead byte is the last of those, at
         // index 62, and its trail byte would be cut off, so it is dropped as well and 62 bytes
         // are left.
         f[4 + 62] = uint8_t(lead[0]);
       },
       {"AB", "CD"},
       {"bga", "bgb"},
       std::string(62, 'n')},
  };
  for (const auto& c : cases) {
    // Each case damages a fresh copy, so the damage does not add up from case to case.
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
  // A head cut short is not read at all, and the file is set aside before anything replaces it.
  std::vector<uint8_t> cut = valid;
  cut.resize(2000);
  WriteBytes(kGlobalSavePath, cut);
  ResetGame();
  DebugCapture debug;
  std::vector<std::string> boxes;
  SetMessageBoxHook([&](std::string_view text, std::string_view, unsigned) {
    boxes.emplace_back(text);
    return int(IDOK);
  });
  LoadGlobalSaveFile(game_, session_);
  // The hook holds boxes by reference and must not outlive it.
  SetMessageBoxHook(nullptr);
  EXPECT_EQ(game_.lastSavedSlot, -1);
  EXPECT_EQ(game_.pageRead.bytes[100], 0);
  EXPECT_EQ(FileBytes("save00.dat.bad"), cut);
  // The load itself has written this fresh file, as no save is called here.
  EXPECT_EQ(FileBytes(kGlobalSavePath).size(), 2182u);
  EXPECT_NE(debug.All().find("save00.dat: cannot be read"), std::string::npos);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("save00.dat.bad"), std::string::npos);
}

namespace {
// Collects the text of the message boxes and answers them with OK, so a test can count how often
// the player is told.
class UnreadableGlobalSave : public GlobalSave {
 protected:
  void SetUp() override {
    GlobalSave::SetUp();
    SetMessageBoxHook([this](std::string_view text, std::string_view, unsigned) {
      boxes.emplace_back(text);
      return int(IDOK);
    });
  }
  void TearDown() override {
    SetMessageBoxHook(nullptr);
    // Gives the owner full rights to the directory again, so that the fixture can clean up in it.
    std::filesystem::permissions(".", std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    GlobalSave::TearDown();
  }
  // One pass's use of the file: read at its start, written at its end.
  void Pass() {
    // The session is new on each pass while game_ is shared, so nothing carries over from pass to
    // pass through the session.
    StorySession session;
    LoadGlobalSaveFile(game_, session);
    game_.pageRead.SetRead(9);
    SaveGlobalSaveFile(game_, session);
  }
  // resize_file needs a file that exists, so an empty one is made first.
  static std::string WriteAndGet(const std::string& path) {
    WriteBytes(path, {});
    return path;
  }
  std::vector<std::string> boxes;
};
}  // namespace

TEST_F(UnreadableGlobalSave, EachUnreadableFileIsKeptUnderAFreeNameAndThePlayerToldOnce) {
  const std::vector<uint8_t> garbage = {'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'};
  WriteBytes(kGlobalSavePath, garbage);
  Pass();
  Pass();  // the fresh file reads back: nothing more to tell
  EXPECT_EQ(FileBytes("save00.dat.bad"), garbage);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(game_.pageRead.IsRead(9), 1);

  // A second damaged file does not take the first one's place.
  const std::vector<uint8_t> other(100, 0xEE);
  WriteBytes(kGlobalSavePath, other);
  ResetGame();
  Pass();
  EXPECT_EQ(FileBytes("save00.dat.bad"), garbage);
  EXPECT_EQ(FileBytes("save00.dat.bad2"), other);
  EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(UnreadableGlobalSave, AFileTooLargeToReadIsKeptAsWell) {
  // One byte over the limit is the smallest size that is too large.
  std::filesystem::resize_file(WriteAndGet(kGlobalSavePath), kGlobalSaveFileLimit + 1);
  Pass();
  EXPECT_EQ(std::filesystem::file_size("save00.dat.bad"), kGlobalSaveFileLimit + 1);
  EXPECT_EQ(FileBytes(kGlobalSavePath).size(), 2182u);
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(UnreadableGlobalSave, AFileThatCannotBeOpenedIsKeptAsWell) {
  if (::geteuid() == 0) GTEST_SKIP() << "root opens any file";
  session_.sceneFlags = {"KEPT"};
  ASSERT_TRUE(SaveGlobalSaveFile(game_, session_));
  const std::vector<uint8_t> original = FileBytes(kGlobalSavePath);
  // Without rights the file cannot be opened, but it can still be renamed, as that takes rights to
  // its directory and not to the file.
  std::filesystem::permissions(kGlobalSavePath, std::filesystem::perms::none);
  ResetGame();
  Pass();
  // The mode moved along with the file, so reading has to be allowed again before the bytes can be
  // compared.
  std::filesystem::permissions("save00.dat.bad", std::filesystem::perms::owner_read);
  EXPECT_EQ(FileBytes("save00.dat.bad"), original);
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(UnreadableGlobalSave, AFileThatCannotBeSetAsideIsNeverWrittenOver) {
  const std::vector<uint8_t> garbage(10, 'x');
  WriteBytes(kGlobalSavePath, garbage);
  // Every name it could be set aside under is taken.
  WriteBytes("save00.dat.bad", {});
  // The names are .bad and then .bad2 to .bad99, with no .bad1, which makes 99 in all.
  for (int n = 2; n <= 99; ++n) WriteBytes("save00.dat.bad" + std::to_string(n), {});
  ResetGame();
  Pass();
  Pass();
  Pass();
  EXPECT_EQ(FileBytes(kGlobalSavePath), garbage);
  // The last name still holds the empty file made above, so it was not replaced to make room.
  EXPECT_TRUE(FileBytes("save00.dat.bad99").empty());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("書き換えずに残します"), std::string::npos);
  // A pass's end keeps it too: not written, noted as not kept, said once, and no other box.
  DebugCapture debug;
  // The passes loaded into sessions of their own, so the refusal does not come from session_.
  EXPECT_FALSE(KeepGlobalSaveFile(game_, session_));
  EXPECT_FALSE(game_.keptFiles.AllWritten());
  EXPECT_EQ(debug.All(), "save00.dat: not written over\n");
  EXPECT_EQ(FileBytes(kGlobalSavePath), garbage);
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(GlobalSave, TheLastSlotReadIsOneOfTheSlotsOrNone) {
  // Slots run from 0 to 98 and -1 is none. A value outside is moved to the nearer end: 99 gives 98
  // and -2 gives -1.
  const struct {
    int32_t stored, read;
  } cases[] = {{-1, -1}, {0, 0}, {98, 98}, {99, 98}, {12345, 98}, {INT32_MAX, 98}, {-2, -1}, {INT32_MIN, -1}};
  for (const auto& c : cases) {
    GlobalSaveContents contents;
    contents.lastSlot = c.stored;
    contents.pageRead.assign(kPageReadBytes, 0);
    // The decoder is checked by itself first and then through the file and the game's own field.
    const std::optional<GlobalSaveContents> read = DecodeGlobalSave(EncodeGlobalSave(contents));
    ASSERT_TRUE(read) << c.stored;
    EXPECT_EQ(read->lastSlot, c.read) << c.stored;
    WriteBytes(kGlobalSavePath, EncodeGlobalSave(contents));
    ResetGame();
    LoadGlobalSaveFile(game_, session_);
    EXPECT_EQ(game_.lastSavedSlot, c.read) << c.stored;
  }
}
