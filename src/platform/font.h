// Fonts and glyphs over FreeType and fontconfig: a font made from a GDI-style description, its
// text metrics, mono text drawn onto pixel memory, the 65-level grey glyph outline, the scroll of a
// pixel area and the list of installed fixed-pitch Japanese faces.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A font description laid out like the one the game's code fills in; the face is CP932 bytes.
struct LogFont {
  int32_t lfHeight = 0;  // > 0: cell height in pixels; < 0: character (em) height; 0: 16-pixel cell
  int32_t lfWidth = 0;
  int32_t lfEscapement = 0;
  int32_t lfOrientation = 0;
  int32_t lfWeight = 400;  // 600 and more draw bold
  uint8_t lfItalic = 0;
  uint8_t lfUnderline = 0;
  uint8_t lfStrikeOut = 0;
  uint8_t lfCharSet = 1;
  uint8_t lfOutPrecision = 0;
  uint8_t lfClipPrecision = 0;
  uint8_t lfQuality = 0;
  uint8_t lfPitchAndFamily = 0;
  char lfFaceName[32] = {};
};

// Values of the description's fields that the game's code uses.
constexpr int32_t kFontWeightNormal = 400;
constexpr uint8_t kDefaultCharSet = 1;
constexpr uint8_t kShiftJisCharSet = 128;
constexpr uint8_t kFixedPitch = 1;
constexpr uint8_t kFamilyModern = 0x30;
constexpr uint8_t kOutTtPrecision = 4;
constexpr uint8_t kProofQuality = 2;
constexpr uint8_t kAntialiasedQuality = 4;

// Copies a CP932 face name into the description, cut to 31 bytes without splitting a character.
void SetFaceName(LogFont& font, std::string_view face);

struct TextMetrics {
  int32_t tmHeight = 0;
  int32_t tmAscent = 0;
  int32_t tmDescent = 0;
  int32_t tmInternalLeading = 0;
  int32_t tmExternalLeading = 0;
  int32_t tmAveCharWidth = 0;
  int32_t tmMaxCharWidth = 0;
  int32_t tmWeight = 0;
};

struct GlyphMetrics {
  uint32_t gmBlackBoxX = 0;
  uint32_t gmBlackBoxY = 0;
  int32_t gmptGlyphOriginX = 0;  // left of the box from the pen
  int32_t gmptGlyphOriginY = 0;  // top of the box above the baseline
  int16_t gmCellIncX = 0;
  int16_t gmCellIncY = 0;
};

// A glyph as on/off pixels: mask[row * width + column] is 1 where the glyph is drawn.
struct MonoGlyph {
  int width = 0;
  int rows = 0;
  int left = 0;  // box left from the pen
  int top = 0;   // box top above the baseline
  int advance = 0;
  std::vector<uint8_t> mask;
};

// Pixel memory to draw on: top is the first pixel of the top row, pitch the byte step from a row
// to the one below it (negative for bottom-up memory). Depths 8 (grey levels), 16 (5-5-5, bit 15
// the transparency flag) and 32 (blue, green, red, transparency byte).
struct PixelView {
  uint8_t* top = nullptr;
  ptrdiff_t pitch = 0;
  int width = 0;
  int height = 0;
  int bpp = 0;
};

struct PixelRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// A 1-bit image in caller-owned memory: row y is the WordsPerRow() words from words + y *
// WordsPerRow(), and pixel x of a row is bit 63 - x % 64 of its word x / 64 (the most significant
// bit is the leftmost pixel). Bits past width stay clear.
struct MonoPlane {
  uint64_t* words = nullptr;
  int width = 0;
  int height = 0;
  int WordsPerRow() const { return (width + 63) / 64; }
};

// Sets the plane's pixels where a packed bitmap has them: width x rows pixels, eight a byte with the
// most significant bit leftmost, row r at top + r * pitch, placed with its top-left at (x, y).
// Pixels outside the plane are skipped.
void SetMonoPixels(MonoPlane& plane, int x, int y, const uint8_t* top, ptrdiff_t pitch, int width, int rows);
// A byte-per-pixel image (row r at top + r * pitch) packed as SetMonoPixels reads it, (width + 7) / 8
// bytes a row: a pixel is set where its byte is at least threshold.
std::vector<uint8_t> PackMonoRows(const uint8_t* top, ptrdiff_t pitch, int width, int rows, uint8_t threshold);

// A font: the description it was made from, its metrics and its glyphs by CP932 character code (a
// byte below 0x100, or lead << 8 | trail). FreeType fonts come from CreateFontFromDescription;
// other glyph sources (tests) derive from it.
class Font {
 public:
  explicit Font(const LogFont& description) : description_(description) {}
  virtual ~Font() = default;
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The description as given (the stand-in for reading the font object back).
  const LogFont& Description() const { return description_; }
  virtual TextMetrics Metrics() const = 0;
  // The glyph's on/off pixels as mono text draws them, or null (nothing drawn, no advance). The
  // glyph stays valid until the next Mono call on any font or ClearGlyphCache.
  virtual const MonoGlyph* Mono(unsigned code) = 0;
  // Sets the plane's pixels where Mono's mask has them, the glyph placed with its pen at (penX,
  // baseline); pixels outside the plane are skipped. Answers false where Mono gives no glyph
  // (nothing drawn), else the glyph's advance. Unlike Mono it need not keep the glyph, which suits
  // glyphs drawn once (the supersampled font's, whose reduction is kept instead).
  virtual bool DrawMono(unsigned code, MonoPlane& plane, int penX, int baseline, int& advance);
  // The grey outline: 65 levels (0-64), rows padded to 4 bytes, top row first. Answers the size it
  // needs; with a buffer of at least that size it also fills the buffer. metrics is always filled.
  // A glyph without pixels answers 0 with a 1 x 1 box.
  virtual uint32_t OutlineGray8(unsigned code, GlyphMetrics& metrics, uint8_t* buffer, uint32_t size) = 0;

 private:
  LogFont description_;
};

// The font for a description. The face resolves through the face table (the Windows Japanese faces
// map to the IPA fonts) or fontconfig; a face that cannot be resolved or opened falls back to the
// default Japanese face. Null only when no usable font is installed at all.
std::unique_ptr<Font> CreateFontFromDescription(const LogFont& description);

// The Gothic fixed-pitch font of the given height, weight 400, default character set, antialiased
// quality, face "ＭＳ ゴシック".
std::unique_ptr<Font> CreateGothicFont(int height);

// Mono text: each character of the CP932 bytes drawn in colour (0x00BBGGRR) with its cell's top-left
// at (x, y), the pen advancing by each glyph's advance; pixels outside the view or clip are skipped.
// On 32-bit memory the transparency byte becomes 0, on 16-bit bit 15 is cleared, on 8-bit the
// pixel takes the colour's grey level. A lone lead byte before the end stops the walk.
void TextOut(PixelView view, Font& font, int x, int y, std::string_view text, uint32_t colour,
             const PixelRect* clip = nullptr);

// Mono text onto a plane: the pixels TextOut would draw, walked and placed the same way.
void TextOut(MonoPlane& plane, Font& font, int x, int y, std::string_view text);

// Moves the pixels of area by (dx, dy), keeping the result inside clip (and the view); pixels that
// nothing moved into are left as they were.
void ScrollPixels(PixelView view, int dx, int dy, const PixelRect& area, const PixelRect& clip);

// Full names (CP932) of the installed fixed-pitch Japanese TrueType faces, each once, in
// fontconfig's order; faces the face table stands for are listed by their Windows name.
std::vector<std::string> ListFixedPitchFaces();

// Forgets the cached mono glyphs of every FreeType font (they are cached per face, size and code).
void ClearGlyphCache();
