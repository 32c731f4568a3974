/*
 * Tests a FaceAnimation, the blinking eye and talking mouth of a face, against small definitions
 * built in memory. Entries and MakeDefinition turn rows of four integers into an element tree, and
 * Make passes that tree and a plain sheet to the constructor. The tests then step the face by
 * hand, the eye with Update after StartBlink and the mouth with NextMouthFrame after StartLipSync,
 * and read back indices, waits and sprite positions. The rest between blinks comes from
 * nextRandom_, which keeps the runs repeatable.
 */
#include "scene/face_animation.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "archive/def_parse.h"
#include "base/error.h"
#include "scene/cell_sprite.h"
#include "scene/layer.h"
#include "scene_fixture.h"

namespace {

struct Entry {
  int32_t a, b, c, d;
};

// An element named name whose children are the entries, each an array of four integers.
std::unique_ptr<DEFELEM> Entries(const char* name, std::initializer_list<Entry> entries) {
  auto list = std::make_unique<DEFELEM>(std::string(name), int32_t{0});
  for (const Entry& e : entries) {
    auto entry = std::make_unique<DEFELEM>(std::nullopt, int32_t{0});
    for (int32_t v : {e.a, e.b, e.c, e.d}) entry->AddChild(std::make_unique<DEFELEM>(std::nullopt, v));
    list->AddChild(std::move(entry));
  }
  return list;
}

// Three cells; eye frames (cell, x, y, duration) and mouth frames as given.
void MakeDefinition(DefParse& file, std::initializer_list<Entry> eyes, std::initializer_list<Entry> mouths) {
  DEFELEM* anim = file.Add(DEFELEM::MakeSection("anim"));
  anim->AddChild(Entries("anim_tex", {{0, 0, 8, 4}, {8, 0, 8, 4}, {16, 4, 6, 2}}));
  anim->AddChild(Entries("eye_anim", eyes));
  anim->AddChild(Entries("mouth_anim", mouths));
}

class FaceAnimationTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    sheet_ = SolidSurface(32, 16, 0x808080);
  }
  void TearDown() override {
    // The face goes before the sheet it was built on, and both before the base fixture. A test
    // that destroys the face itself has to null face_, or this would destroy it twice.
    if (face_) face_->Destroy();
    sheet_->Release();
    SceneTest::TearDown();
  }
  FaceAnimation* Make(std::initializer_list<Entry> eyes, std::initializer_list<Entry> mouths) {
    DefParse file;
    MakeDefinition(file, eyes, mouths);
    // The old pointer is overwritten, so a test that calls Make again must destroy the previous
    // face first. The definition dies when Make returns, while the face lives on.
    face_ = new FaceAnimation(file, sheet_);
    // The lambda reads nextRandom_ when the face asks for a number, so a test may set it after
    // Make.
    face_->SetRandomSource([this] { return nextRandom_; });
    return face_;
  }
  // The eye sprite's cell left and position x, or -1 when hidden.
  int EyeShown() const {
    CellSprite* s = face_->EyeSprite();
    // Cell 1 starts at 8 in the sheet, so at x 2 it gives 8 * 100 + 2 = 802, and cell 2 at x 3
    // gives 1603. Keep x within 0 to 99 so the two parts stay apart.
    return s->IsShown() ? s->Cell().source.left * 100 + int(s->PosX()) : -1;
  }

  Surface* sheet_ = nullptr;
  FaceAnimation* face_ = nullptr;
  int nextRandom_ = 0;
};

TEST_F(FaceAnimationTest, ReadsCellsAndFramesFromTheDefinition) {
  Make({{1, 10, 11, 3}, {2, 12, 13, 4}}, {{0, 20, 21, 5}});
  ASSERT_EQ(face_->Cells().size(), 3u);
  const SpriteCell& cell = face_->Cells()[2];
  EXPECT_EQ(cell.width, 6);
  EXPECT_EQ(cell.height, 2);
  // The definition's {16, 4, 6, 2} holds a size but Rect holds edges: right is 16 + 6 = 22 and
  // bottom is 4 + 2 = 6.
  EXPECT_EQ(cell.source, (Rect{16, 4, 22, 6}));
  ASSERT_EQ(face_->EyeFrames().size(), 2u);
  const FaceAnimation::Frame& f = face_->EyeFrames()[1];
  EXPECT_EQ(f.cell, 2);
  EXPECT_EQ(f.x, 12);
  EXPECT_EQ(f.y, 13);
  EXPECT_EQ(f.duration, 4);
  EXPECT_EQ(face_->MouthFrames().size(), 1u);
  EXPECT_FALSE(face_->EyeSprite()->IsShown());
  EXPECT_FALSE(face_->MouthSprite()->IsShown());
  EXPECT_EQ(face_->EyeSprite()->Parent(), face_);
  EXPECT_EQ(face_->EyeFrame(), 0);
}

TEST_F(FaceAnimationTest, AMissingPartOfTheDefinitionRaisesItsError) {
  struct Case {
    const char* what;
    std::function<void(DefParse&)> build;
    int32_t line;
  };
  const Case cases[] = {
      {"no section", [](DefParse&) {}, 424},
      {"no mouth frames",
       [](DefParse& f) {
         DEFELEM* anim = f.Add(DEFELEM::MakeSection("ANIM"));
         anim->AddChild(Entries("anim_tex", {}));
         anim->AddChild(Entries("eye_anim", {}));
       },
       39},
      {"an entry of three integers",
       [](DefParse& f) {
         DEFELEM* anim = f.Add(DEFELEM::MakeSection("ANIM"));
         // The eye and mouth lists are absent here too, yet the expected line is the one for the
         // short entry, so the cells must be checked first.
         auto tex = std::make_unique<DEFELEM>(std::string("anim_tex"), int32_t{0});
         auto entry = std::make_unique<DEFELEM>(std::nullopt, int32_t{0});
         for (int32_t v : {1, 2, 3}) entry->AddChild(std::make_unique<DEFELEM>(std::nullopt, v));
         tex->AddChild(std::move(entry));
         anim->AddChild(std::move(tex));
       },
       55},
  };
  // Counted with sheet_ already alive: a constructor that throws must give back any surface it
  // took, or the final comparison fails.
  const int live = LiveSurfaces;
  for (const Case& c : cases) {
    DefParse file;
    c.build(file);
    int32_t line = 0;
    try {
      (new FaceAnimation(file, sheet_))->Destroy();
    } catch (const ExceptionHandle& e) {
      line = e.line;
    }
    EXPECT_EQ(line, c.line) << c.what;
  }
  EXPECT_EQ(LiveSurfaces, live);
}

TEST_F(FaceAnimationTest, BlinkPlaysTheFramesThenRestsOnTheLast) {
  Make({{0, 1, 0, 0}, {1, 2, 0, 2}, {2, 3, 0, 2}}, {});
  nextRandom_ = 0;  // a rest of 30 steps
  // StartBlink shows frame 0 at once but leaves the index at -1, so the first update steps onto
  // frame 0 rather than past it.
  face_->StartBlink();
  EXPECT_TRUE(face_->Blinking());
  EXPECT_EQ(face_->EyeFrame(), -1);
  EXPECT_EQ(EyeShown(), 1);  // frame 0: cell 0 at x 1
  // What each update shows: frame 0, frame 1, two waits, frame 2, two waits, then the rest.
  const int shown[] = {1, 802, 802, 802, 1603, 1603, 1603, 1603};
  for (int step = 0; step < 8; ++step) {
    face_->Update();
    EXPECT_EQ(EyeShown(), shown[step]) << "update " << step + 1;
  }
  EXPECT_EQ(face_->Pause(), 30);
  EXPECT_EQ(face_->EyeFrame(), 0);
  // The eighth update began the rest and set the index to 0. Thirty updates count the pause down,
  // and the next one moves the index from 0 to 1, which is why frame 0 appears only in the first
  // cycle.
  for (int step = 0; step < 30; ++step) face_->Update();
  EXPECT_EQ(EyeShown(), 1603) << "the last frame stays through the rest";
  face_->Update();
  EXPECT_EQ(EyeShown(), 802) << "later cycles start with frame 1";
  EXPECT_EQ(face_->Wait(), 2);
  face_->StartBlink();  // already blinking: nothing changes
  EXPECT_EQ(face_->EyeFrame(), 1);
}

TEST_F(FaceAnimationTest, TheRestTakesItsLengthFromTheRandomSource) {
  struct Case {
    int random;
    int32_t rest;
  };
  // The rest is 30 plus the random number modulo 60, so it runs from 30 to 89. For example, 0x7FFF
  // is 32767, which leaves 7 and gives 37, and 1234 leaves 34 and gives 64.
  const Case cases[] = {{0, 30}, {59, 89}, {60, 30}, {0x7FFF, 37}, {1234, 64}};
  for (const Case& c : cases) {
    if (face_) face_->Destroy();
    Make({{0, 0, 0, 0}}, {});
    nextRandom_ = c.random;
    face_->StartBlink();
    face_->Update();  // frame 0
    face_->Update();  // past the last frame: the rest begins
    EXPECT_EQ(face_->Pause(), c.rest) << c.random;
  }
}

TEST_F(FaceAnimationTest, UpdateDoesNothingBeforeTheBlinkStarts) {
  Make({{0, 0, 0, 3}}, {});
  for (int i = 0; i < 5; ++i) face_->Update();
  EXPECT_EQ(face_->EyeFrame(), 0);
  EXPECT_EQ(face_->Wait(), 0);
  EXPECT_FALSE(face_->EyeSprite()->IsShown());
}

TEST_F(FaceAnimationTest, LipSyncStepsThroughTheMouthFramesAndWraps) {
  Make({}, {{0, 5, 6, 0}, {1, 7, 8, 0}, {2, 9, 10, 0}});
  // Before lip sync the index moves but nothing is shown.
  face_->NextMouthFrame();
  EXPECT_EQ(face_->MouthFrame(), 1);
  EXPECT_FALSE(face_->MouthSprite()->IsShown());
  face_->StartLipSync();
  EXPECT_TRUE(face_->LipSync());
  // The index goes back to -1 although it had reached 1, and frame 0 is already on show, so the
  // first step shows frame 0 again.
  EXPECT_EQ(face_->MouthFrame(), -1);
  EXPECT_TRUE(face_->MouthSprite()->IsShown());
  EXPECT_EQ(face_->MouthSprite()->PosX(), 5.0f);
  const int32_t frames[] = {0, 1, 2, 0, 1};
  const float xs[] = {5, 7, 9, 5, 7};
  for (int i = 0; i < 5; ++i) {
    face_->NextMouthFrame();
    EXPECT_EQ(face_->MouthFrame(), frames[i]);
    EXPECT_EQ(face_->MouthSprite()->PosX(), xs[i]);
    EXPECT_EQ(face_->MouthSprite()->PosY(), xs[i] + 1);
  }
}

TEST_F(FaceAnimationTest, EmptyFrameArraysAndCellsOutsideTheTableShowNothing) {
  struct Case {
    const char* what;
    std::initializer_list<Entry> eyes;
  };
  const Case cases[] = {
      {"no eye frames", {}},
      {"cell past the table", {{3, 0, 0, 0}}},
      {"negative cell", {{-1, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    if (face_) face_->Destroy();
    Make(c.eyes, {});
    face_->StartBlink();
    for (int i = 0; i < 100; ++i) {
      face_->Update();
      EXPECT_FALSE(face_->EyeSprite()->IsShown()) << c.what;
    }
    face_->NextMouthFrame();  // no mouth frames: the index wraps to 0
    EXPECT_EQ(face_->MouthFrame(), 0) << c.what;
    face_->StartLipSync();
    face_->NextMouthFrame();
    EXPECT_FALSE(face_->MouthSprite()->IsShown()) << c.what;
  }
  // A bad frame between good ones hides the sprite only while it lasts.
  if (face_) face_->Destroy();
  Make({{0, 1, 0, 0}, {7, 0, 0, 0}, {1, 2, 0, 0}}, {});
  face_->StartBlink();
  const int shown[] = {1, -1, 802};
  for (int expected : shown) {
    face_->Update();
    EXPECT_EQ(EyeShown(), expected);
  }
}

TEST_F(FaceAnimationTest, DrawsTheEyeCellOnTheScreen) {
  Surface* sheet = SolidSurface(32, 16, 0x000000);
  sheet->FillRectXYWH(8, 0, 8, 4, 0x00FF00, 255);
  DefParse file;
  MakeDefinition(file, {{1, 10, 20, 0}}, {});
  face_ = new FaceAnimation(file, sheet);
  screen_->AddChild(face_);
  face_->StartBlink();
  face_->Update();
  Frame();
  EXPECT_EQ(Shown(10, 20) & 0xFFFFFF, 0x00FF00u);
  // The 8 by 4 cell at (10, 20) covers columns 10 to 17 and rows 20 to 23, so this is its last
  // pixel and (18, 20) lies just outside.
  EXPECT_EQ(Shown(17, 23) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(Shown(18, 20), kClear);
  face_->Destroy();
  face_ = nullptr;
  sheet->Release();
}

}  // namespace
