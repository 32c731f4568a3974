// Fonts over FreeType. Fonts of one description share a sized face, which keeps the mono glyphs it
// has rendered (text draws the same few thousand characters again and again).
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>

#include "platform/cp932.h"
#include "platform/font.h"
#include "platform/font_face.h"

namespace {

// The cache is dropped as a whole when its glyphs grow past this many mask bytes.
constexpr size_t kGlyphCacheLimit = 64u << 20;

// One open face at one size. Its glyph slot is overwritten by each load, so fonts sharing it must
// use it under the registry's lock.
struct SizedFace {
  FT_Face face = nullptr;
  bool embolden = false;
  TextMetrics metrics;
  std::unordered_map<unsigned, MonoGlyph> mono;
  ~SizedFace() {
    if (face) FT_Done_Face(face);
  }
};

using SizeKey = std::tuple<std::string, int, int32_t, bool>;  // path, index, height, bold

// Faces are never removed before the program ends, which lets fonts hold plain pointers to them.
// The lock covers the map, the byte count and all work on the faces.
struct Registry {
  std::mutex lock;
  FT_Library library = nullptr;
  std::map<SizeKey, std::unique_ptr<SizedFace>> faces;
  size_t cachedBytes = 0;
  Registry() {
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
  }
  ~Registry() {
    // The faces must go first: FT_Done_FreeType closes any that remain, and their destructors
    // would then close them a second time.
    faces.clear();
    if (library) FT_Done_FreeType(library);
  }
  // Glyph pointers returned by Mono become invalid here, so a caller should be done with one
  // before asking for the next.
  void ClearCache() {
    for (auto& [key, face] : faces) face->mono.clear();
    cachedBytes = 0;
  }
};

Registry& Fonts() {
  static Registry registry;
  return registry;
}

// Rounds 26.6 fixed point to whole pixels; 32 is half a pixel, so 96 (1.5) gives 2.
int Round26(FT_Pos v) { return static_cast<int>((v + 32) >> 6); }

// Sizes the face to a GDI height: a positive height is the cell (win ascent + win descent), a
// negative one the em.
bool SizeFace(SizedFace& sized, int32_t height, int32_t weight) {
  FT_Face face = sized.face;
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) return false;
  double upem = face->units_per_EM;
  double winAscent = face->ascender, winDescent = -face->descender;
  // FreeType marks a missing OS/2 table with version 0xFFFF. Without usable win values the face's
  // own ascender and descender stand.
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
      os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    winAscent = os2->usWinAscent;
    winDescent = os2->usWinDescent;
  }
  if (winAscent + winDescent <= 0) winAscent = upem, winDescent = 0;
  if (height == 0) height = 16;
  double em;
  TextMetrics& m = sized.metrics;
  if (height > 0) {
    // For 1000 units per em, win ascent 900 and descent 350, a height of 20 gives an em of 16, an
    // ascent of 14 (from 14.4), a descent of 6 and an internal leading of 4.
    em = height * upem / (winAscent + winDescent);
    m.tmHeight = height;
    m.tmAscent = static_cast<int32_t>(std::lround(height * winAscent / (winAscent + winDescent)));
    // Taken as the remainder, so that rounding cannot make the two parts miss the requested
    // height.
    m.tmDescent = height - m.tmAscent;
  } else {
    // The same face at -16 has an em of 16, and its height follows as 14 + 6 = 20.
    em = -static_cast<double>(height);
    m.tmAscent = static_cast<int32_t>(std::lround(winAscent * em / upem));
    m.tmDescent = static_cast<int32_t>(std::lround(winDescent * em / upem));
    m.tmHeight = m.tmAscent + m.tmDescent;
  }
  // At 72 dpi a point is a pixel, so the em goes in directly as 26.6 fixed point, with one pixel
  // as the least.
  FT_F26Dot6 size = std::max<FT_F26Dot6>(64, std::lround(em * 64));
  if (FT_Set_Char_Size(face, 0, size, 72, 72) != 0) return false;
  m.tmInternalLeading = std::max(0, m.tmHeight - static_cast<int32_t>(std::lround(em)));
  double scale = em / upem;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  m.tmAveCharWidth = static_cast<int32_t>(std::lround((os2 ? os2->xAvgCharWidth : upem / 2) * scale));
  m.tmMaxCharWidth = static_cast<int32_t>(std::lround(face->max_advance_width * scale));
  m.tmWeight = weight ? weight : kFontWeightNormal;
  // A face that is already bold is not thickened again.
  sized.embolden = m.tmWeight >= 600 && !(face->style_flags & FT_STYLE_FLAG_BOLD);
  return true;
}

// The sized face for a file and description, opened once; null when FreeType cannot use the file.
SizedFace* OpenSized(Registry& r, const FaceFile& file, const LogFont& d) {
  bool bold = d.lfWeight >= 600;
  SizeKey key{file.path, file.index, d.lfHeight, bold};
  // A failed open is not remembered, so a later request tries the file again.
  if (auto it = r.faces.find(key); it != r.faces.end()) return it->second.get();
  if (!r.library || file.path.empty()) return nullptr;
  auto sized = std::make_unique<SizedFace>();
  if (FT_New_Face(r.library, file.path.c_str(), file.index, &sized->face) != 0) {
    // Keeps the destructor from closing a face that was never opened.
    sized->face = nullptr;
    return nullptr;
  }
  if (!SizeFace(*sized, d.lfHeight, d.lfWeight)) return nullptr;
  return r.faces.emplace(key, std::move(sized)).first->second.get();
}

class FreeTypeFont final : public Font {
 public:
  FreeTypeFont(const LogFont& d, SizedFace* sized) : Font(d), sized_(sized) {}

  TextMetrics Metrics() const override { return sized_->metrics; }

  // Gives one byte per pixel, 0 or 1, from the cache or freshly rendered; null when the glyph
  // cannot be loaded or rendered. The lock spans both steps because the rendered bitmap lives in
  // the shared slot.
  const MonoGlyph* Mono(unsigned code) override {
    Registry& r = Fonts();
    std::lock_guard guard(r.lock);
    if (auto it = sized_->mono.find(code); it != sized_->mono.end()) return &it->second;
    if (!Load(code, FT_LOAD_TARGET_MONO) || FT_Render_Glyph(sized_->face->glyph, FT_RENDER_MODE_MONO) != 0)
      return nullptr;
    FT_GlyphSlot slot = sized_->face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    MonoGlyph g;
    g.width = static_cast<int>(bm.width);
    g.rows = static_cast<int>(bm.rows);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.advance = Round26(slot->advance.x);
    g.mask.assign(static_cast<size_t>(g.width) * g.rows, 0);
    const bool bits = bm.pixel_mode == FT_PIXEL_MODE_MONO;
    for (int row = 0; row < g.rows; ++row) {
      const uint8_t* src = Row(bm, row);
      uint8_t* out = &g.mask[static_cast<size_t>(row) * g.width];
      if (bits) {
        // Eight pixels a source byte, most significant bit first.
        for (int col = 0; col < g.width; col += 8) {
          const unsigned byte = src[col >> 3];
          const int n = std::min(8, g.width - col);
          for (int k = 0; k < n; ++k) out[col + k] = static_cast<uint8_t>((byte >> (7 - k)) & 1);
        }
      } else {
        // A renderer that answers with grey coverage is cut at half.
        for (int col = 0; col < g.width; ++col) out[col] = src[col] >= 128;
      }
    }
    // Clearing comes before the insertion, so the glyph returned below survives it.
    if (r.cachedBytes + g.mask.size() > kGlyphCacheLimit) r.ClearCache();
    r.cachedBytes += g.mask.size() + sizeof(MonoGlyph);
    // Elements of an unordered_map stay in place when it rehashes, so the pointer outlives later
    // insertions.
    return &sized_->mono.emplace(code, std::move(g)).first->second;
  }

  // Straight from the rendered slot, without the mono cache: these glyphs are drawn once.
  bool DrawMono(unsigned code, MonoPlane& plane, int penX, int baseline, int& advance) override {
    std::lock_guard guard(Fonts().lock);
    if (!Load(code, FT_LOAD_TARGET_MONO) || FT_Render_Glyph(sized_->face->glyph, FT_RENDER_MODE_MONO) != 0)
      return false;
    FT_GlyphSlot slot = sized_->face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    const int width = static_cast<int>(bm.width), rows = static_cast<int>(bm.rows);
    const int left = penX + slot->bitmap_left, top = baseline - slot->bitmap_top;
    if (width == 0 || rows == 0) {
      // nothing to draw; the advance still counts
    } else if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
      // Starting at the top row with the signed pitch handles either row order.
      SetMonoPixels(plane, left, top, Row(bm, 0), bm.pitch, width, rows);
    } else {
      const std::vector<uint8_t> packed = PackMonoRows(Row(bm, 0), bm.pitch, width, rows, 128);
      SetMonoPixels(plane, left, top, packed.data(), (width + 7) / 8, width, rows);
    }
    // Blank glyphs such as a space reach this too and still move the pen.
    advance = Round26(slot->advance.x);
    return true;
  }

  // Answers the bytes needed when buffer is null or too small, with the metrics already filled in,
  // so a caller can ask for the size first. Blank glyphs give 0 but keep their advance.
  uint32_t OutlineGray8(unsigned code, GlyphMetrics& m, uint8_t* buffer, uint32_t size) override {
    std::lock_guard guard(Fonts().lock);
    m = GlyphMetrics{1, 1, 0, 0, 0, 0};
    if (!Load(code, FT_LOAD_TARGET_NORMAL) || FT_Render_Glyph(sized_->face->glyph, FT_RENDER_MODE_NORMAL) != 0)
      return 0;
    FT_GlyphSlot slot = sized_->face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    m.gmCellIncX = static_cast<int16_t>(Round26(slot->advance.x));
    m.gmptGlyphOriginX = slot->bitmap_left;
    m.gmptGlyphOriginY = slot->bitmap_top;
    if (bm.width == 0 || bm.rows == 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY) return 0;
    m.gmBlackBoxX = bm.width;
    m.gmBlackBoxY = bm.rows;
    // Rows are padded to four bytes: a width of 13 takes 16.
    uint32_t pitch = (bm.width + 3) & ~3u;
    uint32_t needed = pitch * bm.rows;
    if (!buffer || size < needed) return needed;
    std::memset(buffer, 0, needed);
    // Coverage is rescaled to 0..64: with 256 grays the divisor is 255, so 255 becomes 64 and 128
    // becomes 32.
    int grays = std::max(2, static_cast<int>(bm.num_grays)) - 1;
    for (unsigned row = 0; row < bm.rows; ++row) {
      const uint8_t* src = Row(bm, static_cast<int>(row));
      for (unsigned col = 0; col < bm.width; ++col)
        buffer[row * pitch + col] = static_cast<uint8_t>((src[col] * 64 + grays / 2) / grays);
    }
    return needed;
  }

 private:
  static const uint8_t* Row(const FT_Bitmap& bm, int row) {
    // With a negative pitch the top row is the last one in memory, and adding the pitch then steps
    // backwards through the buffer.
    const uint8_t* top = bm.pitch >= 0 ? bm.buffer : bm.buffer + static_cast<ptrdiff_t>(bm.rows - 1) * -bm.pitch;
    return top + static_cast<ptrdiff_t>(row) * bm.pitch;
  }

  // Leaves an unrendered outline in the face's slot; the caller must hold the lock and render
  // before anything else loads a glyph.
  bool Load(unsigned code, FT_Int32 target) {
    FT_Face face = sized_->face;
    char32_t cp = Cp932CodeToUnicode(code);
    // Index 0 is the font's missing-glyph shape, used for codes without a Unicode value and for
    // characters the font lacks.
    FT_UInt index = cp ? FT_Get_Char_Index(face, cp) : 0;
    // Embedded bitmaps are refused because emboldening needs an outline.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | target) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    if (sized_->embolden) {
      // 64 is one pixel in 26.6: bold strokes grow sideways only, and the advance grows by as much
      // so that neighbours do not touch more closely.
      FT_Outline_EmboldenXY(&slot->outline, 64, 0);
      slot->advance.x += 64;
    }
    return true;
  }

  SizedFace* sized_;  // owned by the registry, which lives until the program ends
};

}  // namespace

std::unique_ptr<Font> CreateFontFromDescription(const LogFont& description) {
  LogFont d = description;
  // The name is read as a C string below, so the local copy is terminated whatever the caller
  // supplied.
  d.lfFaceName[sizeof d.lfFaceName - 1] = '\0';
  FaceFile file = ResolveFaceFile(d.lfFaceName);
  Registry& r = Fonts();
  std::lock_guard guard(r.lock);
  SizedFace* sized = OpenSized(r, file, d);
  // This may take the fontconfig lock while the registry's is held, so code holding FontConfigLock
  // must not wait for the registry.
  if (!sized) sized = OpenSized(r, DefaultFaceFile(), d);
  if (!sized) return nullptr;
  return std::make_unique<FreeTypeFont>(description, sized);
}

// Faces stay open and existing fonts remain usable; their glyphs are rendered again on demand.
void ClearGlyphCache() {
  Registry& r = Fonts();
  std::lock_guard guard(r.lock);
  r.ClearCache();
}
