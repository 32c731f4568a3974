// A save file whose screen state names a picture code too short to compose is refused.
#include <gtest/gtest.h>

#include <cstring>

#include "game/picture_commands.h"
#include "game/save_slot_format.h"
#include "game/story_state.h"

namespace {

// Only blocks that name a composed picture need the full seven characters: the background of kind
// 2 or 3 and the second character of kind 1. Background kinds 0 and 1 are plain screens, and a
// music name may be short.
TEST(PictureSaveCodes, ShortPictureCodesAreRefusedOnLoad) {
  const struct {
    int block;
    uint8_t kind;
    const char* name;
    bool refused;
  } cases[] = {
      {kStateBackground, 2, "B010000", false}, {kStateBackground, 2, "B01000", true},
      {kStateBackground, 3, "A0102", true},    {kStateBackground, 3, "A010203", false},
      {kStateBackground, 1, "", false},        {kStateBackground, 0, "B", false},
      {kStateSecondCharacter, 1, "B", true},   {kStateSecondCharacter, 0, "B", false},
      {kStateMusic, 1, "BGM", false},
  };
  for (const auto& c : cases) {
    SaveSlotData data;
    data.blocks[size_t(c.block)].kind = c.kind;
    std::strcpy(data.blocks[size_t(c.block)].name, c.name);
    EXPECT_EQ(HasShortPictureCode(c.block, data.blocks[size_t(c.block)]), c.refused) << c.block << c.name;
    // One short code is enough to refuse the whole slot.
    EXPECT_EQ(DecodeSaveSlot(EncodeSaveSlot(data), nullptr).has_value(), !c.refused) << c.block << c.name;
  }
}

}  // namespace
