/*
 * Checks the 16-bit text boxes by computing the whole expected screen and comparing it pixel for
 * pixel with the one shown. The fixture puts a patterned background below everything else; a test
 * adds a box, draws a frame, and builds its expectation in the box's own drawing order: backdrop
 * blended or copied, then the bar if there is one, then the opaque pixels of frame and label.
 * Other tests check canvas sizes, the handling of choices and the number of live surfaces.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scene/text_widgets16.h"
#include "widget16_fixture.h"

namespace {

// A 16-bit Blend at level L, policy 0: (s x L + d x (32 - L)) >> 5 per channel, the source's flag.
uint16_t Blend16(uint16_t s, uint16_t d, int level) {
  // The weights add up to 32, so a channel cannot overflow its five bits. At level 20 a source of
  // 31 over 0 gives 31 x 20 >> 5 = 19. The destination's flag is dropped.
  uint16_t out = s & 0x8000;
  for (int shift : {0, 5, 10}) {
    const int sc = s >> shift & 31, dc = d >> shift & 31;
    out |= uint16_t(((sc * level + dc * (32 - level)) >> 5) << shift);
  }
  return out;
}

// Opaque pixels that differ from each other in every channel.
uint16_t BackgroundAt(int x, int y) { return uint16_t((x & 31) << 10 | (y & 31) << 5 | ((x + 2 * y) & 31)); }
// A formula unlike BackgroundAt, so that swapped operands or a shifted backdrop would show in the
// comparison.
uint16_t BackdropAt(int x, int y) { return uint16_t(((3 * x + y) & 31) << 10 | ((x ^ y) & 31) << 5 | (7 * y & 31)); }

class TextBox16Test : public Widget16Test {
 protected:
  void SetUp() override {
    Widget16Test::SetUp();
    background_ = new CanvasSprite16(kScreenW, kScreenH);
    for (int y = 0; y < kScreenH; ++y)
      for (int x = 0; x < kScreenW; ++x) SetPixel16(*background_, x, y, BackgroundAt(x, y));
    // As the first child it is drawn first, and whatever a test adds later lies over it.
    screen_->AddChild(background_);
  }
  // Places the box on the screen at (x, y) and draws a frame.
  void Show(TextBox* box, float x, float y) {
    box->SetPos(x, y);
    screen_->AddChild(box);
    Frame();
  }
  std::vector<Node*> Children(NodeGroup* group) {
    std::vector<Node*> out;
    group->ForEachChild([&](Node* n) { out.push_back(n); });
    return out;
  }
  // Every opaque pixel of a canvas copied onto the expected screen at (x, y).
  static void CopyOpaque(std::vector<uint16_t>& screen, const Surface& canvas, int x, int y) {
    // A set top bit marks a transparent pixel, which leaves the screen as it was. Nothing is
    // clipped here: the canvas must lie wholly within the screen, or the index lands in another
    // row or outside the vector.
    for (int r = 0; r < canvas.GetRows(); ++r)
      for (int c = 0; c < canvas.GetWidth(); ++c) {
        const uint16_t p = Pixel16(canvas, c, r);
        if (!(p & 0x8000)) screen[size_t((y + r) * kScreenW + x + c)] = p;
      }
  }
  // Row by row from the top, so that pixel (x, y) sits at y * kScreenW + x, the index the
  // expectations use.
  std::vector<uint16_t> ShownPixels() const {
    std::vector<uint16_t> out;
    for (int y = 0; y < kScreenH; ++y)
      for (int x = 0; x < kScreenW; ++x) out.push_back(Shown(x, y));
    return out;
  }
  std::vector<uint16_t> BackgroundPixels() const {
    std::vector<uint16_t> out;
    for (int y = 0; y < kScreenH; ++y)
      for (int x = 0; x < kScreenW; ++x) out.push_back(BackgroundAt(x, y));
    return out;
  }

  CanvasSprite16* background_ = nullptr;
};

TEST_F(TextBox16Test, BuildsBackdropFrameAndLabelInOrder) {
  auto* box = new TextBox(48, 40, 5, 4, 6, 3, 5);
  EXPECT_EQ(box->Colour(), 5);
  EXPECT_EQ(Children(box), (std::vector<Node*>{box->Backdrop(), box->Frame(), box->Label()}));
  struct Case {
    const char* what;
    CanvasSprite16* canvas;
    int32_t w, h;
    float x, y;
    uint32_t mode;
    int16_t level;
  };
  // The backdrop is inset by 8 on each side: 48 - 16 = 32 by 40 - 16 = 24. The label follows the
  // margins given as left, right, top, bottom: 48 - 4 - 6 = 38 by 40 - 3 - 5 = 32, placed at 4,3.
  // The frame takes the full size.
  const Case cases[] = {
      {"backdrop", box->Backdrop(), 32, 24, 8, 8, 2, 20},
      {"frame", box->Frame(), 48, 40, 0, 0, 0x10000, 20},
      {"label", box->Label(), 38, 32, 4, 3, 0x10000, 32},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.canvas->GetWidth(), c.w) << c.what;
    EXPECT_EQ(c.canvas->GetRows(), c.h) << c.what;
    EXPECT_EQ(c.canvas->PosX(), c.x) << c.what;
    EXPECT_EQ(c.canvas->PosY(), c.y) << c.what;
    EXPECT_EQ(c.canvas->Params().mode, c.mode) << c.what;
    EXPECT_EQ(c.canvas->Params().level, c.level) << c.what;
    EXPECT_EQ(Pixels16(*c.canvas), std::vector<uint16_t>(size_t(c.w * c.h), 0x8000)) << c.what;
  }
  box->Destroy();
}

TEST_F(TextBox16Test, ComposesBackdropAtLevel20UnderFrameAndText) {
  auto* box = new TextBox(48, 40, 0, 4, 6, 3, 5);
  CanvasSprite16* backdrop = box->Backdrop();
  for (int y = 0; y < backdrop->GetRows(); ++y)
    for (int x = 0; x < backdrop->GetWidth(); ++x) SetPixel16(*backdrop, x, y, BackdropAt(x, y));
  // A two-pixel opaque border on the frame; its inside stays transparent.
  PanelSprite16* frame = box->Frame();
  frame->FillRect(nullptr, 0x7C1F, 1);
  const Rect inside{2, 2, 46, 38};
  frame->FillRect(&inside, 0, 0);
  box->DrawStringAt(2, 4, 0x03FF, "Hi");
  const int bx = 10, by = 6;
  Show(box, bx, by);

  std::vector<uint16_t> expected = BackgroundPixels();
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x) {
      uint16_t& p = expected[size_t((by + 8 + y) * kScreenW + bx + 8 + x)];
      // The first pixel lands at 18,14 on the screen, where the background's channels are 18, 14
      // and 14. The backdrop is 0 there, so they become 18 x 12 >> 5 = 6, then 5 and 5.
      p = Blend16(BackdropAt(x, y), p, 20);
    }
  CopyOpaque(expected, *frame, bx, by);
  CopyOpaque(expected, *box->Label(), bx + 4, by + 3);
  EXPECT_EQ(ShownPixels(), expected);
  // The text is there: the label holds opaque pixels in the text colour.
  std::vector<uint16_t> label = Pixels16(*box->Label());
  // Needed because the expectation copies the label itself: a label without any text would pass
  // the comparison above.
  EXPECT_NE(std::count(label.begin(), label.end(), uint16_t{0x03FF}), 0);
  box->Destroy();
}

TEST_F(TextBox16Test, ColouredBoxesCopyTheirBackdropOpaque) {
  struct Case {
    int32_t index;
    uint16_t colour;
  };
  // Indices 0 to 3 have a colour of their own. Others, negative ones included, fill with black,
  // yet Colour() still returns the index as given.
  const Case cases[] = {{0, 0x0000}, {1, 0x6D80}, {2, 0x218A}, {3, 0x4631}, {-1, 0x0000}, {4, 0x0000}, {1000, 0x0000}};
  for (const Case& c : cases) {
    TextBox* box = MakeColoredTextBox(40, 32, c.index, 8, 8, 8, 8);
    EXPECT_EQ(box->Backdrop()->Params().mode, 0u) << c.index;
    EXPECT_EQ(box->Frame()->Params().mode, 0x10000u) << c.index;
    EXPECT_EQ(box->FillColour(), int16_t(c.colour)) << c.index;
    EXPECT_EQ(box->Colour(), c.index) << c.index;
    Show(box, 4, 2);
    std::vector<uint16_t> expected = BackgroundPixels();
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 24; ++x) expected[size_t((2 + 8 + y) * kScreenW + 4 + 8 + x)] = c.colour;
    EXPECT_EQ(ShownPixels(), expected) << c.index;
    box->Destroy();
    // Draws the background back over the destroyed box, so the next case starts from a whole
    // picture.
    Frame();
  }
}

TEST_F(TextBox16Test, SizesThatLeaveNoCanvasGiveEmptyCanvases) {
  struct Case {
    int32_t w, h, left, right, top, bottom;
    bool backdrop, label;
  };
  // A canvas needs both sides above zero. With 16 x 17 the backdrop would be 0 wide; with 10 x 10
  // it would be -6, while the label still has 6 x 6. Margins of 30 and 20 leave a label of 40 - 50
  // = -10, and 20 and 20 leave exactly 0.
  const Case cases[] = {
      {16, 17, 0, 0, 0, 0, false, true},   {17, 16, 0, 0, 0, 0, false, true},   {10, 10, 2, 2, 2, 2, false, true},
      {40, 40, 30, 20, 0, 0, true, false}, {40, 40, 0, 0, 20, 20, true, false}, {0, 0, 0, 0, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    auto* box = new TextBox(c.w, c.h, 0, c.left, c.right, c.top, c.bottom);
    EXPECT_EQ(box->Backdrop()->Bits() != nullptr, c.backdrop) << c.w << "x" << c.h;
    EXPECT_EQ(box->Label()->Bits() != nullptr, c.label) << c.w << "x" << c.h;
    box->DrawStringAt(0, 0, 0x7FFF, "abc");  // nothing to draw into is no fault
    Show(box, 0, 0);
    box->Destroy();
    Frame();
  }
  EXPECT_EQ(ShownPixels(), BackgroundPixels());
}

TEST_F(TextBox16Test, DestroyingABoxReleasesEachCanvasOnce) {
  const int live = LiveSurfaces;
  auto* box = new TextBox(40, 32, 0, 8, 8, 8, 8);
  auto* choice = new ChoiceBox(40, 48, 2);
  // Three canvases for the text box and four for the choice box, which adds its bar. The
  // background was made before the count was taken.
  EXPECT_EQ(LiveSurfaces, live + 7);
  screen_->AddChild(box);
  screen_->AddChild(choice);
  Frame();
  box->Destroy();
  EXPECT_EQ(LiveSurfaces, live + 4);
  // A canvas someone still holds leaves with the box and lives until its last reference goes.
  TextLabel* label = choice->Label();
  label->AddRef();
  choice->Destroy();
  EXPECT_EQ(LiveSurfaces, live + 1);
  EXPECT_EQ(label->Parent(), nullptr);
  EXPECT_EQ(label->Release(), 0);
  EXPECT_EQ(LiveSurfaces, live);
  Frame();
}

TEST_F(TextBox16Test, ChoiceBoxPutsItsBarUnderTheText) {
  auto* box = new ChoiceBox(48, 56, 3);
  CanvasSprite16* bar = box->Bar();
  EXPECT_EQ(Children(box), (std::vector<Node*>{box->Backdrop(), box->Frame(), bar, box->Label()}));
  EXPECT_EQ(box->Label()->GetWidth(), 32);
  EXPECT_EQ(box->Label()->PosX(), 8.0f);
  EXPECT_EQ(bar->GetWidth(), 32);
  EXPECT_EQ(bar->GetRows(), 16);
  EXPECT_EQ(bar->Params().mode, 2u);
  EXPECT_EQ(bar->Params().level, 20);
  EXPECT_EQ(Pixels16(*bar), std::vector<uint16_t>(32 * 16, 0xFFFF));
  EXPECT_EQ(box->ChoiceCount(), 3);
  box->SetChoices(0, 8, 8, 32, 16);
  box->SetChoices(1, 8, 24, 32, 16);
  box->SetChoices(2, 8, 40, 30, 14);
  box->SetChoices(-1, 1, 1, 1, 1);  // outside the choices: ignored
  box->SetChoices(3, 1, 1, 1, 1);
  // Choices are given as position and size but kept as edges: 8 + 30 = 38 and 40 + 14 = 54.
  EXPECT_EQ(box->Choice(2), (Rect{8, 40, 38, 54}));
  struct Move {
    int32_t index;
    float x, y;
  };
  // The rows run in sequence: 5 and -1 name no choice, so the bar stays at 24, where the first row
  // put it.
  const Move moves[] = {{1, 8, 24}, {5, 8, 24}, {-1, 8, 24}, {2, 8, 40}, {0, 8, 8}};
  for (const Move& m : moves) {
    box->MoveBar(m.index);
    EXPECT_EQ(bar->PosX(), m.x) << m.index;
    EXPECT_EQ(bar->PosY(), m.y) << m.index;
  }
  box->MoveBar(1);
  // Drawn at y 16 in the label, which itself starts at 8, so the text falls on the bar at 24.
  box->DrawStringAt(0, 16, 0x001F, "ok");
  const int bx = 12, by = 4;
  Show(box, bx, by);
  std::vector<uint16_t> expected = BackgroundPixels();
  // The untouched backdrop (black, flagged) still blends: its flag plays no part in Blend.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 32; ++x) {
      uint16_t& p = expected[size_t((by + 8 + y) * kScreenW + bx + 8 + x)];
      p = Blend16(0x8000, p, 20);
    }
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) {
      uint16_t& p = expected[size_t((by + 24 + y) * kScreenW + bx + 8 + x)];
      // The bar blends over the already blended backdrop, and the order matters. A background
      // channel of 31 becomes 31 x 12 >> 5 = 11 under the backdrop, then (31 x 20 + 11 x 12) >> 5
      // = 23. The other way round it would end at 11.
      p = Blend16(0xFFFF, p, 20);
    }
  CopyOpaque(expected, *box->Label(), bx + 8, by + 8);
  EXPECT_EQ(ShownPixels(), expected);
  box->Destroy();
}

}  // namespace
