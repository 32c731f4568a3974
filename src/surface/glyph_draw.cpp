// Drawing text one character at a time: wrapping, line feeds, scrolling the text area, the shadow,
// outline, bold and fill passes, and the dirty rectangle of each character.
#include "surface/glyph_draw.h"

#include <algorithm>

#include "platform/sjis.h"
#include "surface/super_font.h"
#include "surface/surface.h"
#include "surface/surface32.h"

namespace {

// A memory DC draws with the system font until another is selected; null when no font is installed.
Font* FontOrDefault(Font* font) {
  // Built on first use and then shared; a failed creation is not tried again.
  static std::unique_ptr<Font> fallback = CreateGothicFont(16);
  return font ? font : fallback.get();
}

// The characters whose glyphs sit at the left of their cell instead of its centre.
bool KeepsLeft(uint32_t code) {
  return code == 0x8141 /* 、 */ || code == 0x8142 /* 。 */ || code == 0x814A /* ゛ */ || code == 0x814B /* ゜ */;
}

// The layout of one character around its passes, the same for both renderers.
template <typename Pass>
int LayOutChar(Surface& surface, TextCursor& c, uint32_t code, Pass drawPass) {
  // Each return after this one gives the DC back.
  if (!surface.GetDC()) return 0;
  // An answer of 1 drops the character: nothing is drawn and the cursor is not advanced here, yet
  // the result is 1.
  if (c.Notify(&surface, kTextEventBefore, code) == 1) {
    surface.ReleaseDC();
    return 1;
  }
  bool twoByte = code >= 0x100;
  int32_t areaWidth = c.area.Width(), areaHeight = c.area.Height();
  // One-byte codes take half a cell. In an area 100 wide with cells of 16, a one-byte character at
  // x 88 fits (96) and a two-byte one wraps (104). A line feed is exempt, or it could move down
  // two lines.
  if (code != kLineFeed && c.x + (twoByte ? c.cellWidth : c.cellWidth / 2) > areaWidth) {
    c.y += c.lineHeight;
    c.x = 0;
    c.Notify(&surface, kTextEventWrapped, code);
  }
  // Tested after wrapping, which may have pushed y past the bottom. Only the top of the line
  // counts, so a line that starts inside the area is drawn even if it ends below it.
  if (c.y >= areaHeight) {
    // Any answer but 0 skips the pixel move only; stepping y back and filling the freed strip
    // still happen.
    if (c.Notify(&surface, kTextEventScroll, 0) == 0) {
      PixelRect area{c.area.left, c.area.top, c.area.right, c.area.bottom};
      ScrollPixels(DibPixels(surface), 0, -c.lineHeight, area, area);
    }
    c.y -= c.lineHeight;
    Rect strip{c.area.left, std::max(0, c.area.bottom - c.lineHeight), c.area.right, c.area.bottom};
    surface.FillRect(&strip, 0, 0);
    surface.AddDirty(&c.area);
  }
  // A line feed on the last line only moves y past the bottom; the scroll waits for the next
  // character.
  if (code == kLineFeed) {
    c.x = 0;
    c.y += c.lineHeight;
    c.Notify(&surface, kTextEventLineFeed, kLineFeed);
    surface.ReleaseDC();
    return 1;
  }
  int32_t X = c.area.left + c.x, Y = c.area.top + c.y;
  GlyphPass passes[kMaxGlyphPasses];
  int count = GlyphPasses(c, passes);
  for (int i = 0; i < count; ++i) drawPass(X + passes[i].dx, Y + passes[i].dy, passes[i].colour);
  c.x += twoByte ? c.cellWidth : c.cellWidth / 2;
  bool bold = c.style & kTextBold, shadow = c.style & kTextShadow;
  // Bold adds a column, the shadow a column and a row. With a 16 x 16 cell and outline, bold and
  // shadow, the rectangle ends at X + 19 and Y + 18, exactly where the furthest pass, offset by
  // (3, 2), ends.
  int32_t w = c.cellWidth + bold + shadow, h = c.lineHeight + shadow;
  Rect dirty =
      c.style & (kTextOutline | kTextOutlineOnly) ? Rect{X - 1, Y - 1, X + 1 + w, Y + 1 + h} : Rect{X, Y, X + w, Y + h};
  surface.AddDirty(&dirty);
  c.Notify(&surface, kTextEventDrawn, code);
  surface.ReleaseDC();
  return 1;
}

// The one or two bytes of a character code.
std::string_view CodeBytes(uint32_t code, char (&bytes)[2]) {
  if (code < 0x100) {
    bytes[0] = static_cast<char>(code);
    return {bytes, 1};
  }
  bytes[0] = static_cast<char>(code >> 8);
  bytes[1] = static_cast<char>(code);
  return {bytes, 2};
}

}  // namespace

// The fullest style adds 12 shadow, 11 outline and 2 fill passes, which is the array's 25; a new
// pass needs a larger kMaxGlyphPasses. Later passes cover earlier ones, so the order matters.
int GlyphPasses(const TextCursor& c, GlyphPass (&p)[kMaxGlyphPasses]) {
  int n = 0;
  auto add = [&](int32_t dx, int32_t dy, uint32_t colour) { p[n++] = {dx, dy, colour}; };
  bool bold = c.style & kTextBold;
  bool outline = c.style & (kTextOutline | kTextOutlineOnly);
  if (c.style & kTextShadow) {
    add(1, 1, c.shadowColour);
    if (outline) {
      // The outline's ring moved by (1, 1); its centre is the pass already added above.
      static constexpr int32_t ring[8][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
      for (auto& o : ring) add(o[0], o[1], c.shadowColour);
      if (bold)
        for (int32_t dy = 0; dy < 3; ++dy) add(3, dy, c.shadowColour);
    } else if (bold) {
      add(2, 1, c.shadowColour);
    }
  }
  if (outline) {
    static constexpr int32_t ring[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    for (auto& o : ring) add(o[0], o[1], c.outlineColour);
    // Bold widens the glyph by one column, so the outline needs a further column at 2 to enclose
    // it.
    if (bold)
      for (int32_t dy = -1; dy < 2; ++dy) add(2, dy, c.outlineColour);
  }
  if (!(c.style & kTextOutlineOnly)) {
    add(0, 0, c.textColour);
    if (bold) add(1, 0, c.textColour);
  }
  return n;
}

int Surface::DrawChar(TextCursor& cursor, uint32_t code) {
  Font* font = FontOrDefault(cursor.CurrentFont());
  char bytes[2];
  std::string_view text = CodeBytes(code, bytes);
  return LayOutChar(*this, cursor, code, [&](int32_t x, int32_t y, uint32_t colour) {
    // Without a font the layout, the cursor movement and the events still take place.
    if (font) TextOut(DibPixels(*this), *font, x, y, text, colour);
  });
}

int Surface32::DrawChar(TextCursor& cursor, uint32_t code) {
  return cursor.style & kTextAntialiased ? DrawCharAntialiased(cursor, code) : Surface::DrawChar(cursor, code);
}

int Surface32::DrawCharAntialiased(TextCursor& cursor, uint32_t code) {
  return LayOutChar(*this, cursor, code,
                    [&](int32_t x, int32_t y, uint32_t colour) { BlendGlyphGray8(cursor, x, y, code, colour); });
}

int Surface32::BlendGlyphGray8(TextCursor& cursor, int32_t x, int32_t y, uint32_t code, uint32_t colour) {
  if (cursor.superFont) {
    Rect touched;
    if (cursor.fontContext)
      cursor.superFont->DrawChar(*cursor.fontContext, x, y, code, colour, &touched);
    else
      cursor.superFont->DrawCharOnce(this, x, y, code, colour, 1, &touched);
    AddDirty(&touched);
    return 1;
  }
  Font* font = FontOrDefault(cursor.CurrentFont());
  if (!font || !GetDC()) return 0;
  Font& drawing = *font;
  GlyphMetrics gm;
  // The first call, without a buffer, only asks for the size; the second fills the buffer. A glyph
  // too large for it is skipped, still with the answer 1.
  uint32_t size = drawing.OutlineGray8(code, gm, nullptr, 0);
  uint8_t* buffer = GlyphBuffer();
  if (size > GlyphBufferSize() || !buffer) {
    ReleaseDC();
    return 1;
  }
  std::fill(buffer, buffer + GlyphBufferSize(), 0);
  drawing.OutlineGray8(code, gm, buffer, GlyphBufferSize());
  int32_t ascent = drawing.Metrics().tmAscent;
  int32_t lfHeight = drawing.Description().lfHeight;
  bool twoByte = code >= 0x100;
  int32_t boxWidth = static_cast<int32_t>(gm.gmBlackBoxX), boxRows = static_cast<int32_t>(gm.gmBlackBoxY);
  // Centres the glyph's box in its cell: height 24 and box 18 give 3. A box wider than the cell
  // gives a negative offset, rounded down.
  int32_t dx = KeepsLeft(code) ? 0 : ((twoByte ? lfHeight : lfHeight / 2) - boxWidth) >> 1;
  // Places the glyph on the baseline: ascent 20 and origin 17 start it 3 rows down.
  int32_t dy = ascent - gm.gmptGlyphOriginY;
  if (boxRows > 0) {
    // Rows are padded to 4 bytes, so the pitch is worked out from the size: 200 bytes in 10 rows
    // give 20.
    uint32_t pitch = size / static_cast<uint32_t>(boxRows) / 4 * 4;
    // Only samples the outline call filled are read.
    if (pitch >= gm.gmBlackBoxX && static_cast<uint64_t>(pitch) * gm.gmBlackBoxY <= size) {
      uint32_t blue = colour >> 16 & 0xFF, green = colour >> 8 & 0xFF, red = colour & 0xFF;
      int32_t width = GetWidth(), rows = GetRows();
      for (int32_t r = 0; r < boxRows; ++r) {
        int32_t py = y + dy + r;
        // Clipping is done row by row and pixel by pixel, so a glyph may hang over any edge of the
        // surface.
        if (py < 0 || py >= rows) continue;
        const uint8_t* level = buffer + static_cast<size_t>(r) * pitch;
        for (int32_t col = 0; col < boxWidth; ++col) {
          int32_t px = x + dx + col;
          uint32_t v = level[col];
          if (!v || px < 0 || px >= width) continue;
          // Lifts faint levels: 1 becomes 32, and from 57 on the weight is the full 255.
          uint32_t w = std::min<uint32_t>(255, 4 * v + 28);
          uint8_t* p = PixelAddress(px, py);
          p[0] = static_cast<uint8_t>((blue * w + p[0] * (255 - w)) / 255);
          p[1] = static_cast<uint8_t>((green * w + p[1] * (255 - w)) / 255);
          p[2] = static_cast<uint8_t>((red * w + p[2] * (255 - w)) / 255);
          // The fourth byte is transparency, so it is flipped to opacity for the mix and back: 255
          // with w 128 becomes 127.
          uint32_t alpha = 255 - p[3];
          p[3] = static_cast<uint8_t>(255 - (255 * w + alpha * (255 - w)) / 255);
        }
      }
    }
  }
  Rect box{x + dx, y + dy, x + dx + boxWidth, y + dy + boxRows};
  AddDirty(&box);
  ReleaseDC();
  return 1;
}

// Stops at a zero byte or at the end of the view, and answers 1 whatever the single characters
// answered.
int Surface::DrawText(TextCursor& cursor, std::string_view text) {
  for (size_t i = 0; i < text.size() && text[i] != '\0';) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    uint32_t code = lead;
    if (IsSjisLeadByte(lead)) {
      // A lead byte without its trail byte ends the text.
      if (i + 1 >= text.size() || text[i + 1] == '\0') break;
      // The lead byte goes on top: 0x82 followed by 0xA0 gives 0x82A0, which the layout treats as
      // two-byte.
      code = lead << 8 | static_cast<unsigned char>(text[i + 1]);
      i += 2;
    } else {
      ++i;
    }
    DrawChar(cursor, code);
    if (cursor.event5) cursor.Notify(this, kTextEventAfterEach, 0);
  }
  return 1;
}
