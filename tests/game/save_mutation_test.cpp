// Valid files damaged at random positions: the decoders never read outside the bytes (the
// sanitizer build watches), and whatever still decodes writes back to the same contents.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "game/global_save.h"
#include "game/save_slot_format.h"

namespace {

// Works on its own copy, so the valid file can be damaged afresh each round. The file must not be
// empty, since positions are taken modulo its size. The first kind of damage cuts it to a length
// from 0 up to the full size, so now and then it stays whole.
std::vector<uint8_t> Damaged(std::vector<uint8_t> f, std::mt19937& random) {
  switch (random() % 3) {
    case 0: f.resize(random() % (f.size() + 1)); break;
    case 1:
      for (int i = 0; i < 4; ++i) f[random() % f.size()] = uint8_t(random());
      break;
    default:
      // Damage where the variable-length sections start.
      for (size_t i = f.size() - std::min<size_t>(f.size(), 64); i < f.size(); ++i)
        if (random() % 4 == 0) f[i] = uint8_t(random() % 3 == 0 ? 0 : random());
      // Only the last 64 bytes are touched, or all of a shorter file. About one byte in four
      // changes, and a third of those become 0, which ends strings early or makes them empty.
      break;
  }
  return f;
}

}  // namespace

TEST(SaveMutation, DamagedSlotFilesDecodeToWhatTheyEncode) {
  SaveSlotData data;
  data.page = 3;
  data.blocks[0].kind = 2;
  std::memcpy(data.blocks[0].name, "abc0001", 7);
  data.backLog = {"one", "two"};
  data.variables = {{"COUNT", 5}, {"LOOP", 1}};
  const std::vector<uint8_t> valid = EncodeSaveSlot(data);
  // A fixed seed gives the same damage on every run, so a failing round can be repeated.
  std::mt19937 random(17);
  int decoded = 0;
  for (int round = 0; round < 400; ++round) {
    const std::vector<uint8_t> f = Damaged(valid, random);
    std::optional<SaveSlotData> slot = DecodeSaveSlot(f, nullptr);
    // Refusing a damaged file is a correct result; only files that still decode are compared.
    if (!slot) continue;
    ++decoded;
    std::optional<SaveSlotData> again = DecodeSaveSlot(EncodeSaveSlot(*slot), nullptr);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->page, slot->page);
    EXPECT_EQ(again->backLog, slot->backLog);
    EXPECT_EQ(again->variables, slot->variables);
    for (size_t i = 0; i < kScreenStateBlocks; ++i) EXPECT_STREQ(again->blocks[i].name, slot->blocks[i].name);
  }
  // Without this the test would also pass if every damaged file were refused and nothing compared.
  EXPECT_GT(decoded, 0);
}

TEST(SaveMutation, DamagedGlobalFilesDecodeToWhatTheyEncode) {
  GlobalSaveContents contents;
  contents.heroName1 = "Sora";
  // A pattern other than zero, so that lost or cleared bytes show up in the comparison.
  contents.pageRead.assign(kPageReadBytes, 0x5A);
  contents.sceneFlags = {"STATION", "SEASIDE"};
  contents.seenBackgrounds = {"bga"};
  const std::vector<uint8_t> valid = EncodeGlobalSave(contents);
  std::mt19937 random(5);
  for (int round = 0; round < 400; ++round) {
    const std::vector<uint8_t> f = Damaged(valid, random);
    std::optional<GlobalSaveContents> global = DecodeGlobalSave(f);
    if (!global) continue;
    std::optional<GlobalSaveContents> again = DecodeGlobalSave(EncodeGlobalSave(*global));
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->heroName1, global->heroName1);
    EXPECT_EQ(again->heroName2, global->heroName2);
    EXPECT_EQ(again->sceneFlags, global->sceneFlags);
    EXPECT_EQ(again->seenBackgrounds, global->seenBackgrounds);
    EXPECT_EQ(again->pageRead, global->pageRead);
  }
}
