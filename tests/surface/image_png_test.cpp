/*
 * Builds PNG files from known samples, works out separately what the decoder must produce, and
 * compares byte for byte. One set of samples feeds both sides: PackRow turns it into rows for
 * EncodePng, and ExpectedPng turns it into the packed DIB. Each case is then decoded by
 * DecodePngInto32 as well and compared with the converted DIB, where that route accepts the colour
 * type. The remaining tests cut or alter files and check for failure, a message box and no partly
 * decoded picture.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>

#include "platform/dib_section.h"
#include "platform/message_box.h"
#include "surface/image_decoders.h"
#include "surface/image_fixtures.h"
#include "surface/image_test_util.h"
#include "surface/surface32.h"

namespace {

struct PngCase {
  int colourType;
  int depth;
  bool trns;
  bool interlaced;
};

// The default covers grey and palette pixels, which have a single sample.
int Channels(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    default: return 1;
  }
}

// Samples of each pixel (top row first), within the depth.
using Samples = std::vector<std::vector<uint16_t>>;

// Packs one row as PNG does, the first sample in the highest bits. Samples must already fit the
// depth, since a larger value would spill into its neighbour. Sixteen-bit samples are written low
// byte first, the order the spec's rows use throughout these tests.
ByteVec PackRow(const Samples& s, size_t from, int width, int depth) {
  ByteVec row;
  uint32_t acc = 0;
  int bits = 0;
  for (int x = 0; x < width; ++x)
    for (uint16_t v : s[from + x]) {
      if (depth == 16) {
        row.push_back(static_cast<uint8_t>(v));
        row.push_back(static_cast<uint8_t>(v >> 8));
        continue;
      }
      acc = (acc << depth) | v;
      bits += depth;
      // Testing for exactly 8 works because the depths 1, 2, 4 and 8 all divide 8, so a sample
      // never straddles two bytes.
      if (bits == 8) {
        row.push_back(static_cast<uint8_t>(acc));
        acc = 0;
        bits = 0;
      }
    }
  // Fills the last byte from the top: 11 samples of 1 bit leave 3 over, which move up by 5. Each
  // row starts on a new byte.
  if (bits) row.push_back(static_cast<uint8_t>(acc << (8 - bits)));
  return row;
}

// Sixteen bits keep the high byte; smaller depths stretch to the full range, so 2 at depth 2
// becomes 2 * 255 / 3 = 170.
uint8_t To8(uint16_t v, int depth) {
  if (depth == 16) return static_cast<uint8_t>(v >> 8);
  return static_cast<uint8_t>(v * 255 / ((1 << depth) - 1));
}

// The packed DIB the decoder must make, from the samples.
ByteVec ExpectedPng(const PngCase& c, const PngSpec& spec, const Samples& s) {
  const int w = spec.width, h = spec.height;
  const bool palette = c.colourType == PNG_COLOR_TYPE_PALETTE;
  const bool grey = c.colourType == PNG_COLOR_TYPE_GRAY;
  // Transparency needs an alpha byte, so any tRNS case goes to 32 bits, as do the types with alpha
  // of their own. Plain palette and grey stay at 8 bits and plain RGB at 24.
  int bpp = 32;
  if ((palette || grey) && !c.trns) bpp = 8;
  if (c.colourType == PNG_COLOR_TYPE_RGB && !c.trns) bpp = 24;
  std::vector<RgbQuad> table;
  if (palette && !c.trns)
    for (const RgbQuad& q : spec.palette) table.push_back({q.blue, q.green, q.red, 0});
  if (grey && !c.trns) {
    // Sixteen-bit grey is cut to 8 bits, so the ramp stops at 256 entries. At depth 2 it has four:
    // 0, 85, 170 and 255.
    const int n = 1 << std::min(c.depth, 8);
    for (int i = 0; i < n; ++i) {
      const auto g = static_cast<uint8_t>(i * 255 / (n - 1));
      table.push_back({g, g, g, 0});
    }
  }
  auto pixel = [&](const std::vector<uint16_t>& p) -> ByteVec {
    // Small samples stay unscaled here because they are indexes; the colour table carries the
    // brightness.
    if (bpp == 8) return {c.depth == 16 ? static_cast<uint8_t>(p[0] >> 8) : static_cast<uint8_t>(p[0])};
    if (palette) {
      const RgbQuad& q = spec.palette[p[0]];
      // A tRNS list may be shorter than the palette; entries past its end are opaque.
      const uint8_t a = p[0] < spec.trnsAlpha.size() ? spec.trnsAlpha[p[0]] : 255;
      return {q.red, q.green, q.blue, a};  // swapped below
    }
    ByteVec rgba;
    if (grey || c.colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
      const uint8_t g = To8(p[0], c.depth);
      rgba = {g, g, g, 255};
      if (p.size() == 2) rgba[3] = To8(p[1], c.depth);
      // The match uses the full sample, not the reduced byte: a 16-bit value that differs from the
      // transparent one only in its low byte stays opaque.
      if (c.trns) rgba[3] = p[0] == spec.trnsGrey ? 0 : 255;
    } else {
      rgba = {To8(p[0], c.depth), To8(p[1], c.depth), To8(p[2], c.depth), 255};
      if (p.size() == 4) rgba[3] = To8(p[3], c.depth);
      if (c.trns) rgba[3] = (p[0] == spec.trnsRed && p[1] == spec.trnsGreen && p[2] == spec.trnsBlue) ? 0 : 255;
    }
    if (bpp == 24) rgba.pop_back();
    return rgba;
  };
  std::vector<ByteVec> rows;
  for (int y = 0; y < h; ++y) {
    ByteVec row;
    for (int x = 0; x < w; ++x) {
      ByteVec p = pixel(s[static_cast<size_t>(y * w + x)]);
      // Turns red-first pixels into the DIB's blue-first order; 8-bit pixels have one byte and are
      // left alone.
      if (p.size() >= 3) std::swap(p[0], p[2]);
      row.insert(row.end(), p.begin(), p.end());
    }
    rows.push_back(row);
  }
  BitmapInfoHeader header;
  header.width = w;
  header.height = h;
  header.bitCount = static_cast<uint16_t>(bpp);
  // The count is the real table length, so a 200-entry palette says 200 and not 256.
  header.clrUsed = static_cast<uint32_t>(table.size());
  return PackDib(header, table, rows);
}

std::string CaseName(const PngCase& c) {
  return "type " + std::to_string(c.colourType) + " depth " + std::to_string(c.depth) + (c.trns ? " tRNS" : "") +
         (c.interlaced ? " interlaced" : "");
}

}  // namespace

TEST(ImagePng, EveryColourTypeAndDepthDecodesToTheExactPackedDib) {
  BoxRecorder boxes;
  std::vector<PngCase> cases;
  for (int interlaced = 0; interlaced < 2; ++interlaced)
    for (int trns = 0; trns < 2; ++trns) {
      for (int d : {1, 2, 4, 8, 16}) cases.push_back({PNG_COLOR_TYPE_GRAY, d, trns != 0, interlaced != 0});
      for (int d : {1, 2, 4, 8}) cases.push_back({PNG_COLOR_TYPE_PALETTE, d, trns != 0, interlaced != 0});
      for (int d : {8, 16}) cases.push_back({PNG_COLOR_TYPE_RGB, d, trns != 0, interlaced != 0});
      // PNG does not allow tRNS with colour types that already have alpha, so these are added only
      // in the round without it.
      if (!trns)
        for (int d : {8, 16}) {
          cases.push_back({PNG_COLOR_TYPE_GRAY_ALPHA, d, false, interlaced != 0});
          cases.push_back({PNG_COLOR_TYPE_RGB_ALPHA, d, false, interlaced != 0});
        }
    }
  unsigned seed = 1;
  for (const PngCase& c : cases) {
    SCOPED_TRACE(CaseName(c));
    PngSpec spec;
    spec.width = 11;
    spec.height = 9;
    spec.colourType = c.colourType;
    spec.depth = c.depth;
    spec.interlaced = c.interlaced;
    const int channels = Channels(c.colourType);
    // At depth 8 the palette stops at 200 entries, which tests a table shorter than the depth
    // could address.
    const int paletteSize = c.colourType == PNG_COLOR_TYPE_PALETTE ? std::min(1 << c.depth, 200) : 0;
    const ByteVec noise = PatternBytes(static_cast<size_t>(spec.width * spec.height * channels * 2), seed++);
    Samples s;
    for (int i = 0; i < spec.width * spec.height; ++i) {
      std::vector<uint16_t> p;
      for (int k = 0; k < channels; ++k) {
        const uint32_t v = noise[(i * channels + k) * 2] | (noise[(i * channels + k) * 2 + 1] << 8);
        // Palette samples are reduced by the palette size so that they always name an existing
        // entry; other samples are masked to the depth.
        p.push_back(static_cast<uint16_t>(paletteSize ? v % paletteSize : v & ((1u << c.depth) - 1)));
      }
      s.push_back(p);
    }
    for (int i = 0; i < paletteSize; ++i)
      spec.palette.push_back(
          {static_cast<uint8_t>(i * 7), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 3), 0});
    if (c.trns) {
      if (paletteSize) {
        // Covers just over half the palette, so opaque entries past the list are tested too. Alpha
        // values wrap: entry 7 gives 259, stored as 3.
        for (int i = 0; i < paletteSize / 2 + 1; ++i) spec.trnsAlpha.push_back(static_cast<uint8_t>(i * 37));
      } else {
        // Taking the colour from a real pixel makes sure that at least one is transparent.
        spec.trnsColour = true;  // the first pixel's colour is the transparent one
        spec.trnsGrey = s[0][0];
        if (channels == 3) {
          spec.trnsRed = s[0][0];
          spec.trnsGreen = s[0][1];
          spec.trnsBlue = s[0][2];
        }
      }
    }
    for (int y = 0; y < spec.height; ++y)
      spec.rows.push_back(PackRow(s, static_cast<size_t>(y * spec.width), spec.width, c.depth));
    const ByteVec file = EncodePng(spec);
    const auto dib = DecodePngDib(file.data(), file.size());
    ASSERT_TRUE(dib.has_value());
    EXPECT_EQ(ByteVec(dib->Data(), dib->Data() + dib->Size()), ExpectedPng(c, spec, s));
    // Straight into a 32-bit picture: the pixels the packed route gives, where the route is taken.
    // The new pixels are not cleared first: filled with a pattern, none of it may be left.
    Surface32 converted;
    ASSERT_EQ(converted.LoadBitmap(*dib), 1);
    const bool directType = c.colourType == PNG_COLOR_TYPE_RGB || c.colourType == PNG_COLOR_TYPE_RGB_ALPHA ||
                            c.colourType == PNG_COLOR_TYPE_GRAY_ALPHA;
    for (int pattern : {0xA5, 0x5A}) {
      DibSection::SetUnclearedFill(pattern);
      Surface32 direct;
      const int answer = DecodePngInto32(file.data(), file.size(), direct);
      // Restored before the assertions, as a failing ASSERT would leave the test with the fill
      // still set.
      DibSection::SetUnclearedFill(-1);
      // -1 says that the direct route does not take this colour type, which is different from 0, a
      // failed decode. Palette and grey files get -1, with or without tRNS.
      ASSERT_EQ(answer, directType ? 1 : -1);
      // No pixels were made, so a second pattern would show nothing new.
      if (!directType) break;
      ASSERT_EQ(direct.GetWidth(), spec.width);
      ASSERT_EQ(direct.GetRows(), spec.height);
      for (int y = 0; y < spec.height; ++y)
        EXPECT_EQ(std::memcmp(direct.PixelAddress(0, y), converted.PixelAddress(0, y), size_t(spec.width) * 4), 0)
            << "row " << y << " pattern " << pattern;
    }
  }
  EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts().front();
}

TEST(ImagePng, ADamagedFileDecodedStraightLeavesNoPartPicture) {
  BoxRecorder boxes;
  PngSpec spec;
  spec.width = 40;
  spec.height = 30;
  spec.colourType = PNG_COLOR_TYPE_RGB;
  for (int y = 0; y < spec.height; ++y) spec.rows.push_back(PatternBytes(size_t(spec.width) * 3, unsigned(y + 1)));
  ByteVec file = EncodePng(spec);
  file.resize(file.size() / 2);  // cut inside the image data
  Surface32 target;
  EXPECT_EQ(DecodePngInto32(file.data(), file.size(), target), 0);
  // After the failure the target holds a 1 x 1 picture, not 40 x 30 with its lower rows missing.
  EXPECT_EQ(target.GetWidth(), 1);
  EXPECT_EQ(target.GetRows(), 1);
  EXPECT_FALSE(boxes.Texts().empty());
}

TEST(ImagePng, SixteenBitGreyBecomesEightBitsOverAFullRamp) {
  PngSpec spec;
  spec.width = 2;
  spec.colourType = PNG_COLOR_TYPE_GRAY;
  spec.depth = 16;
  // Low byte first, so the first sample is 0x1234 and must come out as its high byte, 0x12.
  spec.rows = {{0x34, 0x12, 0xFF, 0xFF}};
  const ByteVec file = EncodePng(spec);
  const auto dib = DecodePngDib(file.data(), file.size());
  ASSERT_TRUE(dib.has_value());
  EXPECT_EQ(dib->Header().bitCount, 8);
  EXPECT_EQ(dib->Header().clrUsed, 256u);
  EXPECT_EQ(dib->ColourTable()[255].red, 255);
  EXPECT_EQ(dib->Bits()[0], 0x12);
  EXPECT_EQ(dib->Bits()[1], 0xFF);
}

TEST(ImagePng, DamagedFilesFailWithTheLibraryBox) {
  PngSpec spec;
  spec.width = 40;
  spec.height = 30;
  spec.colourType = PNG_COLOR_TYPE_RGB;
  const ByteVec pixels = PatternBytes(40 * 30 * 3);
  for (int y = 0; y < 30; ++y) spec.rows.emplace_back(pixels.begin() + y * 120, pixels.begin() + (y + 1) * 120);
  const ByteVec good = EncodePng(spec);
  BoxRecorder boxes;
  // The cuts fall inside the signature, just after it (8), inside the header chunk, right after it
  // (33), and in the data. The last removes the 12-byte end chunk and one byte more.
  for (size_t cut :
       {size_t{0}, size_t{4}, size_t{8}, size_t{20}, size_t{33}, size_t{60}, good.size() / 2, good.size() - 13}) {
    SCOPED_TRACE(cut);
    EXPECT_FALSE(DecodePngDib(good.data(), cut).has_value());
  }
  ASSERT_FALSE(boxes.Texts().empty());
  EXPECT_EQ(boxes.Captions().front(), "libpng error");
  EXPECT_NE(boxes.Texts().front().find("\n\nOnMemory:\n"), std::string::npos);

  ByteVec huge = good;  // width 0x7FFFFFFF: refused before anything is allocated
  // The width starts at byte 16, after the 8-byte signature and the chunk's length and type, and
  // is stored high byte first.
  huge[16] = 0x7F;
  huge[17] = huge[18] = huge[19] = 0xFF;
  EXPECT_FALSE(DecodePngDib(huge.data(), huge.size()).has_value());
  for (size_t i = 0; i < good.size(); i += 7) {
    ByteVec bad = good;
    bad[i] ^= 0x5A;
    (void)DecodePngDib(bad.data(), bad.size());  // any answer, but no fault under the sanitizers
  }
}
