/*
 * Runs picture commands on small generated pictures and checks them in two places: Composed reads
 * the off-screen surface that commands draw on, Shown reads the last presented frame. A picture
 * command fills its state block, composes and adds kPictureWaiting; PlayScreenTransition then
 * presents the result and clears the flags. Plain black and white screens skip that wait and
 * present themselves inside the command. Further tests cover errors, a request thrown during the
 * fade, and the backdrop that a restored character stands on.
 */
#include "game/picture_commands.h"

#include <gtest/gtest.h>

#include "base/frame_wait.h"
#include "base/settings.h"
#include "game/picture_codes.h"
#include "game/picture_fixture.h"
#include "game/story_display.h"
#include "game/story_state.h"
#include "scene/cell_sprite.h"
#include "scene/layer.h"
#include "support/test_support.h"

namespace {

// None of these is black or white, so a probe can tell a picture from a plain screen or an
// untouched pixel.
constexpr uint32_t kRed = 0xC00000, kGreen = 0x00C000, kBlue = 0x0000C0, kGrey = 0x808080;

class PictureCommands : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    // The parts of a code are separate files. B011100 draws B010000, then B011000, then B010100;
    // A010203 draws H010000, then A000200, then A000003. In a character code a part of 00 draws
    // nothing, so A000200 needs neither an H000000 nor an A000000.
    UsePictures({
        {"B010000", Solid(40, 30, kRed)},
        {"B011000", Patch(40, 30, {0, 0, 10, 10}, kGreen)},  // a layer: green top-left
        {"B010100", Patch(40, 30, {5, 5, 15, 15}, kBlue)},   // over it: blue, overlapping
        {"B020000", Solid(40, 30, kGrey)},
        {"H010000", Solid(40, 30, kGrey)},
        {"A000200", Patch(20, 30, {0, 0, 10, 30}, kGreen)},  // body: its left half
        {"A000003", Patch(20, 30, {0, 0, 10, 5}, kBlue)},    // face: over the body's top
        {"B000100", Solid(20, 30, kBlue)},
    });
  }
  ScriptCommand* Run(uint8_t type, const std::string& arg) { return Node(type, {arg})->Execute(); }
  // Frames that presenting the waiting picture takes.
  int Transition() {
    // Zeroed first, so frames spent by an earlier command, such as the fade of a plain screen, do
    // not count.
    frames_.count = 0;
    PlayScreenTransition(*script_);
    return frames_.count;
  }
};

TEST_F(PictureCommands, BackgroundLayersDrawInOrderAndShowWithTheNextTransition) {
  Run(CMD_GRP, "B011100");
  EXPECT_EQ(Composed(2, 2), kGreen);
  EXPECT_EQ(Composed(7, 7), kBlue);  // the second layer over the first
  EXPECT_EQ(Composed(20, 20), kRed);
  EXPECT_EQ(Composed(100, 100), 0u);  // the surface is not cleared first
  EXPECT_EQ(session_.screenState[kStateBackground].kind, 2);
  EXPECT_STREQ(session_.screenState[kStateBackground].name, "B011100");
  // UsePictures left kPictureShown set; the command adds the waiting bit beside it.
  EXPECT_EQ(script_->pendingPicture, kPictureShown | kPictureWaiting);
  EXPECT_EQ(Shown(20, 20), 0u);  // composition happens off screen

  EXPECT_EQ(Transition(), 129 + 1);  // slowly after black, then the presented frame
  EXPECT_EQ(script_->pendingPicture, 0u);
  EXPECT_EQ(Shown(7, 7), kBlue);
  EXPECT_EQ(Shown(20, 20), kRed);
  // First and last child are equal only while the layer has at most one child, so a fade sprite
  // left behind would show here.
  EXPECT_EQ(script_->display.sceneLayers[0]->GetFirstChild(), script_->display.sceneLayers[0]->GetLastChild())
      << "the fade sprite stays";

  Run(CMD_GRP, "B020000");
  EXPECT_EQ(Transition(), 17 + 1);  // quickly from one picture to the next
  EXPECT_EQ(Shown(20, 20), kGrey);
  EXPECT_EQ(Transition(), 0);  // nothing waits
  // Three characters are kept of each code, in the order the backgrounds came: B011100 is recorded
  // as B01.
  EXPECT_EQ(session_.seenBackgroundCodes, (std::vector<std::string>{"B01", "B02"}));
}

TEST_F(PictureCommands, CharactersAtTheirLetterOffsets) {
  game_.characterXTable = {{'A', 200}};
  // B has no entry, so it falls back to the one for '*': column 5 of B000100 lands at 305.
  game_.secondCharacterXTable = {{'*', 300}};
  Run(CMD_GRP, "B010000");
  Run(CMD_CHR, "A010203");
  EXPECT_EQ(Composed(5, 5), kGrey);  // the event picture at 0
  // 200 from the table plus 5 within the picture. At y 20 the body shows; at y 2 the face, five
  // rows high, covers it.
  EXPECT_EQ(Composed(205, 20), kGreen);
  EXPECT_EQ(Composed(205, 2), kBlue);
  EXPECT_EQ(Composed(215, 20), 0u);  // the body's clear half
  EXPECT_EQ(session_.screenState[kStateBackground].kind, 3);

  Run(CMD_CHL, "B000100");
  EXPECT_EQ(Composed(305, 5), kBlue);
  EXPECT_EQ(session_.screenState[kStateSecondCharacter].kind, 1);
  EXPECT_STREQ(session_.screenState[kStateSecondCharacter].name, "B000100");
  Transition();
  EXPECT_EQ(Shown(205, 20), kGreen);
  EXPECT_EQ(Shown(305, 5), kBlue);

  // A background removes the second character from the blocks.
  Run(CMD_GRP, "B020000");
  EXPECT_EQ(session_.screenState[kStateSecondCharacter].kind, 0);
}

TEST_F(PictureCommands, PlainScreensInAnyCase) {
  const struct {
    const char* word;
    uint32_t colour;
    uint8_t kind;
  } cases[] = {{"black", 0x000000, 0}, {"White", 0xFFFFFF, 1}, {"BLACK", 0x000000, 0}};
  for (const auto& c : cases) {
    Run(CMD_GRP, "B010000");
    Transition();
    // Set by hand, so that the check below can see the plain screen reset it.
    session_.screenState[kStateSecondCharacter].kind = 1;
    // Counting starts before Run because this command plays its fade itself; no Transition
    // follows, and no waiting bit may remain.
    frames_.count = 0;
    Run(CMD_GRP, c.word);
    EXPECT_EQ(frames_.count, 129 + 1) << c.word;
    EXPECT_EQ(Shown(20, 20), c.colour) << c.word;
    // Far outside the 40 x 30 pictures, so the colour has to fill the screen and not just the old
    // picture's area.
    EXPECT_EQ(Shown(400, 300), c.colour) << c.word;
    EXPECT_EQ(session_.screenState[kStateBackground].kind, c.kind) << c.word;
    EXPECT_EQ(session_.screenState[kStateSecondCharacter].kind, 0) << c.word;
    EXPECT_EQ(script_->pendingPicture, kPictureShown) << c.word;
    EXPECT_EQ(script_->display.sceneLayers[0]->GetFirstChild(), script_->display.sceneLayers[0]->GetLastChild())
        << c.word;
  }
}

TEST_F(PictureCommands, FadeToBlackDarkensThePicture) {
  Run(CMD_GRP, "B020000");
  Transition();
  std::vector<uint32_t> shown;
  // The callback runs once the frame is drawn, so each entry is what that frame presented. Grey
  // has equal channels, so one byte is enough.
  frames_.onFrame = [&](int) { shown.push_back(Shown(20, 20) & 0xFF); };
  FadeToBlack(*script_);
  ASSERT_EQ(shown.size(), 130u);
  EXPECT_NEAR(double(shown.front()), 0x80, 1.0);            // level 255 of 256
  // This fits a level falling by 2 a frame: 255 - 2 * 64 = 127, and 128 * 127 / 255 is about 63.7.
  // Such a level is 1 at index 127 and 0 at 128, which makes 129 fade frames and one more.
  EXPECT_NEAR(double(shown[64]), 0x80 * 127 / 255.0, 2.0);  // level 127 halfway
  EXPECT_EQ(shown.back(), 0u);
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_LE(shown[i], shown[i - 1]);
  EXPECT_EQ(script_->display.backgroundSprite->Params().mode, 0u);
}

TEST_F(PictureCommands, FastGraphicsAndSkippingShowAtOnce) {
  // Round 0 turns on fast graphics alone and round 1 skipping alone, since either must be enough
  // to reduce the 130 frames to one.
  for (int mode = 0; mode < 2; ++mode) {
    SettingsBlock.fastGraphics = mode == 0 ? 1 : 0;
    script_->skipMode = mode == 1 ? SkipMode::Button : SkipMode::Off;
    frames_.count = 0;
    Run(CMD_GRP, "BLACK");
    EXPECT_EQ(frames_.count, 1);
    EXPECT_EQ(Shown(20, 20), 0u);
    Run(CMD_GRP, "B010000");
    EXPECT_EQ(Transition(), 1);
    EXPECT_EQ(Shown(20, 20), kRed);
    Run(CMD_GRP, "WHITE");
    EXPECT_EQ(Shown(20, 20), 0xFFFFFFu);
  }
}

TEST_F(PictureCommands, ShortCodesAreScriptErrorsAtTheirCommand) {
  const struct {
    uint8_t type;
    const char* code;
  } cases[] = {{CMD_GRP, "B01000"}, {CMD_GRP, ""}, {CMD_CHR, "A0102"}, {CMD_CHL, "B"}};
  // The length is checked before anything changes. B01000 is one character short of seven, and
  // after its error the blocks, the flags and the seen list must be as they were.
  for (const auto& c : cases) {
    try {
      // 42 differs from Node's default line of 7, so the error has to carry the line of this very
      // node.
      Node(c.type, {c.code}, 42)->Execute();
      ADD_FAILURE() << c.code;
    } catch (const TextScript::ScriptError2& e) {
      EXPECT_EQ(e.line, 42);
      EXPECT_NE(std::string(e.message).find(c.code), std::string::npos);
    }
    EXPECT_EQ(session_.screenState[kStateBackground].kind, 0) << c.code;
    EXPECT_EQ(session_.screenState[kStateSecondCharacter].kind, 0) << c.code;
    EXPECT_EQ(script_->pendingPicture, kPictureShown) << c.code;
  }
  EXPECT_TRUE(session_.seenBackgroundCodes.empty());
}

TEST_F(PictureCommands, MissingPictureEndsWithItsNameAfterTheBlocks) {
  const int before = LiveSurfaces;
  try {
    // The base part is loaded first, so the message names B090000 although the command asked for
    // B090100.
    Run(CMD_GRP, "B090100");
    ADD_FAILURE();
  } catch (const ExceptionHandle& e) {
    EXPECT_STREQ(e.message, "Script Error: file not found 'B090000'.");
  }
  // Unlike a short code, a missing file is noticed only after the block and the seen list have
  // been written.
  EXPECT_EQ(session_.screenState[kStateBackground].kind, 2);
  EXPECT_EQ(session_.seenBackgroundCodes, std::vector<std::string>{"B09"});
  EXPECT_EQ(LiveSurfaces, before);
}

TEST_F(PictureCommands, ARequestDuringTheFadePresentsThePictureAndKeepsTheFlags) {
  Run(CMD_GRP, "B010000");
  // The exception comes out of the frame wait in mid-fade, so the transition must remove its fade
  // sprite while the exception passes through.
  frames_.onFrame = [](int n) {
    if (n == 5) throw ScriptException{ScriptRequest::LoadSlot};
  };
  EXPECT_THROW(PlayScreenTransition(*script_), ScriptException);
  EXPECT_EQ(script_->pendingPicture, kPictureShown | kPictureWaiting);
  EXPECT_EQ(script_->display.sceneLayers[0]->GetFirstChild(), script_->display.backgroundSprite);
  EXPECT_EQ(script_->display.sceneLayers[0]->GetLastChild(), script_->display.backgroundSprite);
  frames_.onFrame = nullptr;
  // One ordinary frame shows the picture, because it already sits on the background sprite with
  // nothing left over it.
  WaitFrame();
  EXPECT_EQ(Shown(20, 20), kRed);
}

TEST_F(PictureCommands, RestoredStateComposesForTheFirstMessage) {
  game_.characterXTable = {{'A', 200}};
  session_.SetScreenState(kStateBackground, 3, "A010200", 1);
  session_.SetScreenState(kStateSecondCharacter, 1, "B000100", 1);
  script_->pendingPicture = kPictureShown;
  frames_.count = 0;
  // Restoring a picture only composes it; no frame passes, and the waiting bit leaves the
  // presenting to a later transition.
  RestoreScreenPicture(*script_);
  EXPECT_EQ(frames_.count, 0);
  EXPECT_EQ(script_->pendingPicture, kPictureShown | kPictureWaiting);
  EXPECT_EQ(Composed(205, 20), kGreen);
  EXPECT_EQ(Composed(5, 5), kBlue);  // the second character at 0 with an empty table

  // Kind 1 is the white screen. It ends with kPictureShown but no waiting bit, so the next
  // ordinary frame shows it without a transition.
  session_.SetScreenState(kStateBackground, 1, "", 1);
  session_.screenState[kStateSecondCharacter].kind = 0;
  script_->pendingPicture = 0;
  RestoreScreenPicture(*script_);
  EXPECT_EQ(script_->pendingPicture, kPictureShown);
  WaitFrame();
  EXPECT_EQ(Shown(400, 300), 0xFFFFFFu);
}

TEST_F(PictureCommands, ACharacterWithoutAnEventPictureKeepsWhatItStandsOnInItsBlock) {
  game_.characterXTable = {{'A', 200}};
  // The name field has 31 bytes. This code and its NUL take 24 and leave 7, one too few for a
  // seven-character backdrop with its own NUL.
  const std::string longCode = "A000200" + std::string(16, 'x');  // 23 bytes: no room after it
  // The backdrop is the last thing that covered the scene before the character. A second character
  // does not count, so B010000 remains after B000100, and a change of face keeps it too. An event
  // picture becomes the backdrop of the next character, as H010000 does, but a character drawn
  // with one needs none. Black is stored as an empty backdrop, the same as having none.
  const struct {
    std::vector<std::pair<uint8_t, std::string>> commands;
    uint8_t kind;
    std::string name, backdrop;
  } cases[] = {
      {{{CMD_GRP, "B011000"}, {CMD_CHR, "A000200"}}, 3, "A000200", "B011000"},
      {{{CMD_GRP, "B0110009"}, {CMD_CHR, "A000200"}}, 3, "A000200", "B011000"},  // the seven composed
      {{{CMD_GRP, "WHITE"}, {CMD_CHR, "A000200"}}, 3, "A000200", "WHITE"},
      {{{CMD_GRP, "B010000"}, {CMD_GRP, "BLACK"}, {CMD_CHR, "A000200"}}, 3, "A000200", ""},
      {{{CMD_GRP, "B010000"}, {CMD_FLS, "0"}, {CMD_CHR, "A000200"}}, 3, "A000200", "WHITE"},  // after a flash
      {{{CMD_GRP, "B010000"}, {CMD_CHR, "A010203"}}, 3, "A010203", ""},  // an event picture covers all
      {{{CMD_GRP, "B010000"}, {CMD_CHR, "A010203"}, {CMD_CHR, "A000200"}}, 3, "A000200", "H010000"},
      {{{CMD_GRP, "B010000"}, {CMD_CHL, "B000100"}, {CMD_CHR, "A000200"}}, 3, "A000200", "B010000"},
      {{{CMD_GRP, "B010000"}, {CMD_CHR, "A000200"}, {CMD_CHR, "A000003"}}, 3, "A000003", "B010000"},
      {{{CMD_GRP, "B010000"}, {CMD_CHR, longCode}}, 3, longCode, ""},
      {{{CMD_GRP, "B010000"}, {CMD_CHR, "A000200"}, {CMD_GRP, "B020000"}}, 2, "B020000", ""},
      {{{CMD_GRP, "B010000"}, {CMD_CHR, "A000200"}, {CMD_CHL, "B000100"}}, 3, "A000200", "B010000"},
  };
  for (const auto& c : cases) {
    // A fresh display forgets what the case before had composed, which could otherwise turn up as
    // this case's backdrop.
    script_->display.Destroy();
    script_->display.Build();
    session_.ClearScreenState();
    std::string steps;
    for (const auto& [type, arg] : c.commands) {
      Run(type, arg);
      steps += arg + " ";
    }
    const ScreenStateBlock& block = session_.screenState[kStateBackground];
    EXPECT_EQ(block.kind, c.kind) << steps;
    // Code and backdrop share one field, parted by a NUL, so Name has to stop at the first NUL.
    EXPECT_EQ(block.Name(), c.name) << steps;
    EXPECT_EQ(block.Backdrop(), c.backdrop) << steps;
  }
}

TEST_F(PictureCommands, ARestoredCharacterStandsOnTheBackdropOfItsBlock) {
  game_.characterXTable = {{'A', 200}};
  // Beside the pictures: one that is there but does not decode.
  std::vector<FixtureFile> files = {{"B010000.png", PicturePng(Solid(40, 30, kRed))},
                                    {"B011000.png", PicturePng(Patch(40, 30, {0, 0, 10, 10}, kGreen))},
                                    {"A000200.png", PicturePng(Patch(20, 30, {0, 0, 10, 30}, kGreen))},
                                    {"B080000.png", "not a picture"}};
  ArchiveHolder archive(OpenArchive(WriteImage(dir_, BuildArchive({}, files), "backdrops.saf")));
  ASSERT_TRUE(archive);
  game_.scriptArchive = archive.get();
  // A backdrop is drawn whole or not at all: for B011900 the files B010000 and B011000 exist but
  // B010900 does not, so (20, 20) stays 0 and not red. A backdrop that fails is no script error.
  // It is dropped from the block and reported as debug text, and the character is still drawn. The
  // block keeps "white" as written, while the display holds it as "WHITE".
  const struct {
    std::string backdrop;
    uint32_t base, layer;        // at (20, 20) and (2, 2)
    std::string kept, composed;  // in the block, and under the character
  } cases[] = {
      {"B011000", kRed, kGreen, "B011000", "B011000"},
      {"white", 0xFFFFFF, 0xFFFFFF, "white", "WHITE"},
      {"", 0, 0, "", ""},
      {"B090000", 0, 0, "", ""},  // not in the archive
      {"B080000", 0, 0, "", ""},  // does not decode
      {"B011900", 0, 0, "", ""},  // its second layer is missing: nothing of it is drawn
  };
  for (const auto& c : cases) {
    script_->display.Destroy();
    script_->display.Build();
    session_.SetScreenState(kStateBackground, 3, "A000200", 1);
    session_.screenState[kStateBackground].SetBackdrop(c.backdrop);
    script_->pendingPicture = kPictureShown;
    frames_.count = 0;
    // Made anew for each case, so a message from an earlier one cannot match.
    DebugCapture debug;
    RestoreScreenPicture(*script_);
    EXPECT_EQ(frames_.count, 0) << c.backdrop;
    EXPECT_EQ(script_->pendingPicture, kPictureShown | kPictureWaiting) << c.backdrop;
    EXPECT_EQ(Composed(20, 20), c.base) << c.backdrop;
    EXPECT_EQ(Composed(2, 2), c.layer) << c.backdrop;
    EXPECT_EQ(Composed(205, 20), kGreen) << c.backdrop;  // the character over it
    EXPECT_EQ(session_.screenState[kStateBackground].Backdrop(), c.kept) << c.backdrop;
    EXPECT_EQ(script_->display.compositionBackdrop, c.composed) << c.backdrop;
    const bool dropped = c.kept != c.backdrop;
    EXPECT_EQ(debug.All().find("backdrop '" + c.backdrop + "' not shown") != std::string::npos, dropped) << c.backdrop;
  }
  // The local archive ends with this test while game_ lives on, so the pointer goes back to the
  // fixture's archive.
  game_.scriptArchive = archive_->get();
}

TEST_F(PictureCommands, OtherTypesGoToTheBaseExecutor) {
  // The argument is a valid background code, so the unchanged flag shows that these types do not
  // reach the picture code.
  for (uint8_t type : {uint8_t(CMD_LGR), uint8_t(CMD_DGR), uint8_t(0xFF)}) {
    GuiCommand* node = Node(type, {"B010000"});
    EXPECT_EQ(node->Execute(), nullptr) << int(type);  // a loose node has nothing after it
    EXPECT_EQ(script_->pendingPicture, kPictureShown);
  }
}

}  // namespace
