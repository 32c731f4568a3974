/*
 * Exercises character drawing on a 32-bit surface: wrapping, scrolling, callback events, the
 * passes of each text style and the dirty rectangle. The fixture gives each test a 64 x 64 black
 * surface, a cursor with a font whose glyphs are single dots, and a callback that logs into
 * globals shared by the tests. Because a pass lights one pixel, the lit pixels show exactly where
 * the passes landed. SetUp clears the log and the callback answers, so a test sets its own answers
 * afterwards and before its first draw.
 */
#include "surface/glyph_draw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "glyph_test_fonts.h"
#include "support/test_support.h"
#include "surface/surface32.h"

namespace {

uint32_t PixelAt(Surface& s, int x, int y) {
  uint32_t v;
  std::memcpy(&v, s.PixelAddress(x, y), 4);
  return v;
}

// The events a callback saw, with the pen at that moment.
struct Seen {
  int event;
  uint32_t code;
  int32_t x, y;
};
std::vector<Seen> seen;
// What Record answers. A nonzero answer to the before event skips the character; a nonzero answer
// to the scroll event means the callback has done the scrolling itself.
int answerBefore = 0, answerScroll = 0;
int Record(TextCursor* c, Surface*, int event, uint32_t code) {
  seen.push_back({event, code, c->x, c->y});
  if (event == kTextEventBefore) return answerBefore;
  if (event == kTextEventScroll) return answerScroll;
  return 0;
}

class GlyphDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    seen.clear();
    answerBefore = answerScroll = 0;
    surface.Create(64, 64);
    // Strength 255 stores 0 in the top byte, so an opaque black pixel reads as plain 0, which
    // Drawn compares against.
    surface.FillRect(nullptr, 0x000000, 255);
    // Start with an empty dirty rectangle, so that later checks measure only the drawing.
    surface.SetDirtyRect({});
    TextCursor::Init(cursor);
    cursor.font = &font;
    cursor.callback = Record;
  }
  // The pixels that differ from the opaque black fill.
  std::set<std::pair<int, int>> Drawn() {
    // A pass drawn in opaque black would be missed here, so tests that use this set give their
    // shadow and outline nonzero colours.
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < surface.GetRows(); ++y)
      for (int x = 0; x < surface.GetWidth(); ++x)
        if (PixelAt(surface, x, y) != 0) out.insert({x, y});
    return out;
  }
  Surface32 surface;
  DotFont font;
  TextCursor cursor;
};

TEST_F(GlyphDraw, InitGivesTheDocumentedDefaults) {
  TextCursor c;
  // Dirty two fields first, so the zeros checked below must come from Init.
  c.x = 5;
  c.style = 3;
  TextCursor::Init(c);
  EXPECT_EQ(c.textColour, 0xFFFFFFu);
  EXPECT_EQ(c.cellWidth, 16);
  EXPECT_EQ(c.lineHeight, 16);
  EXPECT_EQ(c.x, 0);
  EXPECT_EQ(c.style, 0u);
  EXPECT_EQ(c.font, nullptr);
}

struct WrapCase {
  uint32_t code;
  int32_t x;
  bool wraps;
};

// The area is 16 wide. 'A' takes 8, so at x 8 it ends at 16 and fits, and at 9 it ends at 17 and
// wraps. The two-byte 0x82A0 takes 16, so it fits only at x 0. A line feed past the edge must not
// report a wrap.
TEST_F(GlyphDraw, WrapsWhenTheHalfOrFullCellPassesTheAreaWidth) {
  for (WrapCase w : {WrapCase{'A', 8, false}, WrapCase{'A', 9, true}, WrapCase{0x82A0, 0, false},
                     WrapCase{0x82A0, 1, true}, WrapCase{kLineFeed, 30, false}}) {
    SCOPED_TRACE(w.x);
    seen.clear();
    cursor.area = {0, 0, 16, 64};
    cursor.x = w.x;
    cursor.y = 0;
    EXPECT_EQ(surface.DrawChar(cursor, w.code), 1);
    bool wrapped = false;
    for (const Seen& s : seen) wrapped |= s.event == kTextEventWrapped;
    EXPECT_EQ(wrapped, w.wraps);
    // A line feed moves the pen by its own rule, so the sums below do not apply to it.
    if (w.code == kLineFeed) continue;
    EXPECT_EQ(cursor.y, w.wraps ? 16 : 0);
    // The advance is added after the wrap: 'A' at 9 goes to 0 on the next line and ends at 8.
    EXPECT_EQ(cursor.x, (w.wraps ? 0 : w.x) + (w.code >= 0x100 ? 16 : 8));
  }
}

TEST_F(GlyphDraw, LineFeedOnTheLastLineScrollsOnlyAtTheNextCharacter) {
  cursor.area = {0, 0, 32, 32};
  cursor.y = 16;
  surface.FillRect(nullptr, 0x112233, 255);
  // Wider than the 32-pixel area on purpose: column 40 gets the same colour and shows that
  // scrolling stays inside the area.
  Rect last{0, 16, 64, 32};  // the last line's colour
  surface.FillRect(&last, 0x445566, 255);
  // The pen goes from 16 to 32, the bottom of the area, and nothing scrolls until a character
  // needs that line.
  surface.DrawChar(cursor, kLineFeed);
  EXPECT_EQ(cursor.x, 0);
  EXPECT_EQ(cursor.y, 32);
  EXPECT_EQ(PixelAt(surface, 0, 0), 0x112233u);
  // Red is the low byte of a text colour but the third byte of a pixel, hence 0xFF0000 below.
  cursor.textColour = 0x0000FF;
  surface.SetDirtyRect({});
  surface.DrawChar(cursor, 'A');
  // The scroll pulled the pen back by one line height, from 32 to 16.
  EXPECT_EQ(cursor.y, 16);
  EXPECT_EQ(cursor.x, 8);
  EXPECT_EQ(PixelAt(surface, 1, 0), 0x445566u);     // scrolled up by one line
  EXPECT_EQ(PixelAt(surface, 1, 20), 0xFF000000u);  // the new line: transparent black
  EXPECT_EQ(PixelAt(surface, 40, 20), 0x445566u);   // outside the area
  EXPECT_EQ(PixelAt(surface, 0, 16), 0xFF0000u);    // the character on the last line
  // The scroll marks the whole area, not just the character's cell.
  EXPECT_EQ(surface.DirtyRect(), (Rect{0, 0, 32, 32}));
  int scrolls = 0;
  for (const Seen& s : seen) scrolls += s.event == kTextEventScroll;
  EXPECT_EQ(scrolls, 1);
}

TEST_F(GlyphDraw, ACallerThatScrollsItselfStillGetsTheStripClearedAndThePenMoved) {
  answerScroll = 1;
  cursor.area = {0, 0, 32, 32};
  cursor.y = 32;
  surface.FillRect(nullptr, 0x112233, 255);
  // The top line differs from the rest, so a scroll would bring 0x112233 up to row 1; finding
  // 0x445566 there proves the pixels did not move.
  Rect first{0, 0, 32, 16};
  surface.FillRect(&first, 0x445566, 255);
  surface.DrawChar(cursor, 'A');
  EXPECT_EQ(cursor.y, 16);
  EXPECT_EQ(PixelAt(surface, 1, 1), 0x445566u);  // not scrolled
  EXPECT_EQ(PixelAt(surface, 1, 20), 0xFF000000u);
}

TEST_F(GlyphDraw, SkippingACharacterLeavesPenPixelsAndLocksAlone) {
  answerBefore = 1;
  cursor.area = {0, 0, 64, 64};
  cursor.x = 3;
  int locks = surface.DcLockCount();
  // A skipped character still counts as success, and the before event is the only one logged.
  EXPECT_EQ(surface.DrawChar(cursor, 0x82A0), 1);
  EXPECT_EQ(cursor.x, 3);
  EXPECT_EQ(cursor.y, 0);
  EXPECT_TRUE(Drawn().empty());
  EXPECT_EQ(surface.DcLockCount(), locks);
  ASSERT_EQ(seen.size(), 1u);
}

TEST_F(GlyphDraw, EventsComeInOrderAroundADrawnCharacter) {
  cursor.area = {0, 0, 16, 64};
  // The pen stands on the right edge, so 'A' must wrap. The before event comes first, while the
  // pen is still on the old line.
  cursor.x = 16;
  surface.DrawChar(cursor, 'A');
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].event, kTextEventBefore);
  EXPECT_EQ(seen[1].event, kTextEventWrapped);
  EXPECT_EQ(seen[2].event, kTextEventDrawn);
  EXPECT_EQ(seen[2].code, uint32_t{'A'});
}

struct PassCase {
  uint32_t style;
  std::vector<std::pair<int, int>> shadow, outline, fill;
};

TEST_F(GlyphDraw, PassesOfEachStyleInOrder) {
  const std::vector<std::pair<int, int>> ring = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  // The plain shadow at (1, 1), then the eight ring offsets each moved by (1, 1): (-1, -1) becomes
  // (0, 0).
  const std::vector<std::pair<int, int>> shadowRing = {{1, 1}, {0, 0}, {1, 0}, {2, 0}, {0, 1},
                                                       {2, 1}, {0, 2}, {1, 2}, {2, 2}};
  auto plus = [](std::vector<std::pair<int, int>> a, std::vector<std::pair<int, int>> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const PassCase cases[] = {
      {0, {}, {}, {{0, 0}}},
      {kTextBold, {}, {}, {{0, 0}, {1, 0}}},
      {kTextShadow | kTextBold, {{1, 1}, {2, 1}}, {}, {{0, 0}, {1, 0}}},
      {kTextOutlineOnly, {}, ring, {}},
      {kTextShadow | kTextOutline, shadowRing, ring, {{0, 0}}},
      {kTextShadow | kTextOutline | kTextBold,
       plus(shadowRing, {{3, 0}, {3, 1}, {3, 2}}),
       plus(ring, {{2, -1}, {2, 0}, {2, 1}}),
       {{0, 0}, {1, 0}}},
  };
  // The colours double as layer numbers: they index got below, and their rising order proves the
  // drawing order.
  cursor.shadowColour = 1;
  cursor.outlineColour = 2;
  cursor.textColour = 3;
  for (const PassCase& pc : cases) {
    SCOPED_TRACE(pc.style);
    cursor.style = pc.style;
    GlyphPass passes[kMaxGlyphPasses];
    int n = GlyphPasses(cursor, passes);
    std::vector<std::pair<int, int>> got[4];
    for (int i = 0; i < n; ++i) got[passes[i].colour].push_back({passes[i].dx, passes[i].dy});
    EXPECT_EQ(got[1], pc.shadow);
    EXPECT_EQ(got[2], pc.outline);
    EXPECT_EQ(got[3], pc.fill);
    // Shadow first, then outline, then fill.
    for (int i = 1; i < n; ++i) EXPECT_LE(passes[i - 1].colour, passes[i].colour);
  }
  cursor.style = kTextShadow | kTextOutline | kTextBold;
  GlyphPass passes[kMaxGlyphPasses];
  // 12 shadow, 11 outline and 2 fill passes; bold adds three to each ring and one to the fill.
  EXPECT_EQ(GlyphPasses(cursor, passes), 25);
}

TEST_F(GlyphDraw, TheMonoRendererDrawsEveryPassAtItsPosition) {
  cursor.area = {8, 8, 64, 64};
  cursor.x = 4;
  cursor.y = 2;
  cursor.style = kTextShadow | kTextOutline | kTextBold;
  cursor.shadowColour = 0x010101;
  cursor.outlineColour = 0x020202;
  surface.DrawChar(cursor, 0x82A0);
  std::set<std::pair<int, int>> expect;
  GlyphPass passes[kMaxGlyphPasses];
  // The dot's origin is area corner plus pen: 8 + 4 and 8 + 2. Passes that share a position
  // collapse in the set.
  for (int i = 0, n = GlyphPasses(cursor, passes); i < n; ++i) expect.insert({12 + passes[i].dx, 10 + passes[i].dy});
  EXPECT_EQ(Drawn(), expect);
  EXPECT_EQ(PixelAt(surface, 12, 10), 0x00FFFFFFu);  // the fill comes last, opaque
}

struct DirtyCase {
  uint32_t style;
  uint32_t code;
  Rect dirty;
};

// The cell counts as 16 wide even for 'A'. Bold adds 1 on the right, a shadow 1 right and below,
// an outline 1 on each side. Outline with shadow therefore reaches 2 past the right and bottom: 28
// and 38.
TEST_F(GlyphDraw, DirtyRectangleOfACharacter) {
  // Cell at (10, 20), 16 x 16.
  const DirtyCase cases[] = {
      {0, 'A', {10, 20, 26, 36}},
      {kTextShadow | kTextBold, 0x82A0, {10, 20, 28, 37}},
      {kTextOutline, 0x82A0, {9, 19, 27, 37}},
      {kTextOutlineOnly | kTextShadow, 'A', {9, 19, 28, 38}},
  };
  for (const DirtyCase& d : cases) {
    SCOPED_TRACE(d.style);
    surface.SetDirtyRect({});
    cursor.area = {10, 20, 64, 64};
    // Each draw advances the pen, so it goes back to the area's corner for every case.
    cursor.x = cursor.y = 0;
    cursor.style = d.style;
    surface.DrawChar(cursor, d.code);
    EXPECT_EQ(surface.DirtyRect(), d.dirty);
  }
}

TEST_F(GlyphDraw, DrawTextWalksCharactersAndStopsAtALoneLeadByte) {
  cursor.area = {0, 0, 64, 64};
  cursor.event5 = 1;
  // The text ends in a lead byte with no second byte. It raises no event and does not move the
  // pen, which stops at 8 + 16 = 24, yet DrawText returns 1.
  std::string text = "A" + Sjis(u8"あ") + "\x82";
  EXPECT_EQ(surface.DrawText(cursor, text), 1);
  std::vector<std::pair<int, uint32_t>> events;
  for (const Seen& s : seen) events.push_back({s.event, s.code});
  std::vector<std::pair<int, uint32_t>> expect = {{0, 'A'}, {1, 'A'}, {5, 0}, {0, 0x82A0}, {1, 0x82A0}, {5, 0}};
  EXPECT_EQ(events, expect);
  EXPECT_EQ(cursor.x, 24);
}

TEST_F(GlyphDraw, NoDcNoDrawing) {
  // Never created, so it has no DC; DrawChar must return 0 and leave the pen alone.
  Surface32 empty;
  TextCursor c;
  TextCursor::Init(c);
  c.font = &font;
  EXPECT_EQ(empty.DrawChar(c, 'A'), 0);
  EXPECT_EQ(c.x, 0);
}

}  // namespace
