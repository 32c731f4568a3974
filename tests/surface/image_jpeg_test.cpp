/*
 * Encodes JPEG files from computed pixels, decodes them and compares the result with the library's
 * own decode or with colours worked out here. Two routes are covered: DecodeJpegDib makes a packed
 * 24-bit DIB, and DecodeJpegInto32 writes straight into a Surface32. The first is checked against
 * reference decodes, and its converted result then serves as the expected answer for the second.
 * Comparing against a decode, not the source pixels, allows exact equality although JPEG is lossy.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/dib_section.h"
#include "support/test_support.h"
#include "surface/image_decoders.h"
#include "surface/image_fixtures.h"
#include "surface/image_test_util.h"
#include "surface/surface32.h"

namespace {

// The library's own decode, as the 24-bit packed DIB the decoder must make.
ByteVec ExpectedJpeg(const ByteVec& file) {
  int w = 0, h = 0;
  const ByteVec rgb = ReferenceJpegRgb(file, &w, &h);
  std::vector<ByteVec> rows;
  for (int y = 0; y < h; ++y) {
    ByteVec row;
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = &rgb[static_cast<size_t>((y * w + x) * 3)];
      // The reference gives red, green, blue; a DIB stores blue first.
      row.insert(row.end(), {p[2], p[1], p[0]});
    }
    rows.push_back(row);
  }
  BitmapInfoHeader header;
  header.width = w;
  header.height = h;
  header.bitCount = 24;
  // The size counts padded rows: 17 pixels take 51 bytes, padded to 52, so 13 rows make 676.
  header.sizeImage = static_cast<uint32_t>(Padded(static_cast<size_t>(w) * 3) * static_cast<size_t>(h));
  return PackDib(header, {}, rows);
}

// Fills a sloping pattern in which neighbouring pixels and components differ, so swapped channels
// or shifted rows change the result. Values wrap at 256: x 16, y 12, component 2 gives 364, stored
// as 108.
JpegSpec Picture(int width, int height, int components, bool progressive) {
  JpegSpec spec;
  spec.width = width;
  spec.height = height;
  spec.components = components;
  spec.progressive = progressive;
  spec.pixels.resize(static_cast<size_t>(width * height * components));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int k = 0; k < components; ++k)
        spec.pixels[static_cast<size_t>((y * width + x) * components + k)] =
            static_cast<uint8_t>(x * 9 + y * 5 + k * 80);
  return spec;
}

}  // namespace

// The whole packed DIB is compared, header and row padding included. Widths 17 and 1 both need pad
// bytes, as 51 and 3 are not multiples of 4.
TEST(ImageJpeg, ColourGreyProgressiveAndNarrowFilesDecodeAsTheLibraryDoes) {
  struct Case {
    int width, height, components;
    bool progressive;
  } cases[] = {{17, 13, 3, false}, {17, 13, 1, false}, {24, 20, 3, true}, {1, 9, 3, false}, {1, 5, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " components " +
                 std::to_string(c.components));
    const ByteVec file = EncodeJpeg(Picture(c.width, c.height, c.components, c.progressive));
    const auto dib = DecodeJpegDib(file.data(), file.size());
    ASSERT_TRUE(dib.has_value());
    EXPECT_EQ(ByteVec(dib->Data(), dib->Data() + dib->Size()), ExpectedJpeg(file));
  }
}

// Files of four inks made by the library's encoder: Adobe-marked CMYK and YCCK (whose inks are
// stored inverted, 255 meaning no ink) and an unmarked CMYK file (inks stored as they are).
TEST(ImageJpeg, CmykAndYcckFilesDecodeToTheColoursTheirInksLeave) {
  struct Case {
    const char* name;
    bool ycck, adobe;
  } cases[] = {{"Adobe CMYK", false, true}, {"Adobe YCCK", true, true}, {"plain CMYK", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Exact: the library's own ink decode, taken to colours pixel by pixel.
    JpegSpec spec = Picture(19, 11, 4, false);
    spec.ycck = c.ycck;
    spec.adobeMarker = c.adobe;
    ByteVec file = EncodeJpeg(spec);
    int w = 0, h = 0;
    bool marked = false;
    // With this flag set the reference returns four ink bytes a pixel instead of three colour
    // bytes, hence the step of 4 below; marked tells whether the Adobe marker was found.
    const ByteVec inks = ReferenceJpegRgb(file, &w, &h, true, &marked);
    ASSERT_EQ(marked, c.adobe);
    auto dib = DecodeJpegDib(file.data(), file.size());
    ASSERT_TRUE(dib.has_value());
    ASSERT_EQ(dib->Width(), 19);
    ASSERT_EQ(dib->Height(), 11);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = &inks[static_cast<size_t>((y * w + x) * 4)];
        int ink[4];
        // After this step 255 means full ink in all three kinds of file, so one formula serves
        // them all.
        for (int k = 0; k < 4; ++k) ink[k] = c.adobe ? 255 - p[k] : p[k];
        const uint8_t* q = dib->TopRow(y) + x * 3;
        for (int k = 0; k < 3; ++k) {
          // Each colour is what its own ink and the black ink both let through. Byte 0 is blue,
          // held back by yellow (ink 2), so the ink index runs backwards. Adding 127 rounds to
          // nearest: ink 55 under black 155 gives (200 * 100 + 127) / 255 = 78.
          const int expected = ((255 - ink[2 - k]) * (255 - ink[3]) + 127) / 255;
          ASSERT_EQ(q[k], expected) << "pixel " << x << "," << y << " byte " << k;
        }
      }

    // Seen: quarters inked magenta and yellow, cyan and yellow, cyan and magenta, black.
    spec = Picture(16, 16, 4, false);
    spec.ycck = c.ycck;
    spec.adobeMarker = c.adobe;
    spec.quality = 100;
    // Quarters are numbered left to right, then down: pixel 10,2 falls in quarter 1, cyan and
    // yellow, which leaves green. The two tables must keep the same order.
    const int quarterInks[4][4] = {{0, 255, 255, 0}, {255, 0, 255, 0}, {255, 255, 0, 0}, {0, 0, 0, 255}};
    const int quarterBgr[4][3] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {0, 0, 0}};
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        for (int k = 0; k < 4; ++k)
          spec.pixels[static_cast<size_t>((y * 16 + x) * 4 + k)] = static_cast<uint8_t>(
              c.adobe ? 255 - quarterInks[(y / 8) * 2 + x / 8][k] : quarterInks[(y / 8) * 2 + x / 8][k]);
    file = EncodeJpeg(spec);
    dib = DecodeJpegDib(file.data(), file.size());
    ASSERT_TRUE(dib.has_value());
    // Takes one pixel from each quarter, at 2 or 10 on both axes. That is two pixels in from the
    // quarter's edge, where lossy coding could mix neighbouring colours; the tolerance of 8 covers
    // the loss that remains.
    for (int y = 2; y < 16; y += 8)
      for (int x = 2; x < 16; x += 8)
        for (int k = 0; k < 3; ++k)
          EXPECT_NEAR(dib->TopRow(y)[x * 3 + k], quarterBgr[(y / 8) * 2 + x / 8][k], 8) << x << "," << y;
  }
}

TEST(ImageJpeg, OnePixelWideRowsAreFourBytesAndTheFirstScanlineIsTheLastRow) {
  JpegSpec spec = Picture(1, 32, 3, false);
  spec.quality = 100;
  for (int y = 0; y < 32; ++y) {  // red above blue
    spec.pixels[static_cast<size_t>(y * 3)] = y < 16 ? 250 : 10;
    spec.pixels[static_cast<size_t>(y * 3 + 1)] = 10;
    spec.pixels[static_cast<size_t>(y * 3 + 2)] = y < 16 ? 10 : 250;
  }
  const ByteVec file = EncodeJpeg(spec);
  const auto dib = DecodeJpegDib(file.data(), file.size());
  ASSERT_TRUE(dib.has_value());
  EXPECT_EQ(dib->Stride(), 4u);
  const uint8_t* bottom = dib->Bits();
  // Rows are stored bottom first, so the top one is row 31, at byte 124.
  const uint8_t* top = dib->Bits() + 31 * 4;
  EXPECT_GT(top[2], 200);     // red in the top row, stored last
  EXPECT_GT(bottom[0], 200);  // blue in the bottom row, stored first
  // Byte 3 is the pad after the single three-byte pixel, and it must be zero.
  EXPECT_EQ(top[3], 0);
}

TEST(ImageJpeg, EmptyAndDamagedDataFailCleanlyAndTruncatedDataEnds) {
  DebugCapture debug;
  const ByteVec file = EncodeJpeg(Picture(40, 32, 3, true));
  EXPECT_FALSE(DecodeJpegDib(file.data(), 0).has_value());
  EXPECT_FALSE(DecodeJpegDib(file.data(), 2).has_value());
  const ByteVec noise = PatternBytes(300);
  EXPECT_FALSE(DecodeJpegDib(noise.data(), noise.size()).has_value());
  // At least one of the refusals above must have written a debug line.
  EXPECT_FALSE(debug.Lines().empty());
  // Cut after the headers: the picture ends where the data does, with the size it declared.
  const auto cut = DecodeJpegDib(file.data(), file.size() * 2 / 3);
  ASSERT_TRUE(cut.has_value());
  EXPECT_EQ(cut->Width(), 40);
  // Answers are ignored here and in the next loop, since a cut or altered file may still decode;
  // the calls only have to return.
  for (size_t n = 0; n < file.size(); n += 11) (void)DecodeJpegDib(file.data(), n);
  for (size_t i = 0; i < file.size(); i += 5) {
    ByteVec bad = file;
    bad[i] ^= 0xA5;
    (void)DecodeJpegDib(bad.data(), bad.size());
  }
}

// Straight into a 32-bit picture: the pixels of the 24-bit route's 32-bit conversion (T 0), over
// colour, grey, progressive, narrow, wide and four-ink files. The rows are not cleared first:
// filled with a pattern, none of it may be left.
TEST(ImageJpeg, StraightIntoThirtyTwoBitsGivesTheConvertedPixels) {
  struct Case {
    int width, height, components;
    bool progressive, ycck, adobe;
  } cases[] = {{17, 13, 3, false, false, false}, {17, 13, 1, false, false, false}, {24, 20, 3, true, false, false},
               {1, 9, 3, false, false, false},   {1, 5, 1, true, false, false},    {803, 21, 3, false, false, false},
               {19, 11, 4, false, false, true},  {19, 11, 4, false, true, true},   {19, 11, 4, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " components " +
                 std::to_string(c.components) + (c.ycck ? " YCCK" : ""));
    JpegSpec spec = Picture(c.width, c.height, c.components, c.progressive);
    spec.ycck = c.ycck;
    spec.adobeMarker = c.adobe;
    const ByteVec file = EncodeJpeg(spec);
    const auto dib = DecodeJpegDib(file.data(), file.size());
    ASSERT_TRUE(dib.has_value());
    Surface32 converted;
    // The expected pixels come from the packed DIB turned into 32 bits by LoadBitmap.
    ASSERT_EQ(converted.LoadBitmap(*dib), 1);
    // The two patterns differ in every bit, so a byte left unwritten cannot match the expected
    // pixel in both rounds.
    for (int pattern : {0xA5, 0x5A}) {
      DibSection::SetUnclearedFill(pattern);
      Surface32 direct;
      const int answer = DecodeJpegInto32(file.data(), file.size(), direct);
      // Set back before the first assertion, because a failing ASSERT leaves the test at once and
      // the fill would stay on for later tests.
      DibSection::SetUnclearedFill(-1);
      ASSERT_EQ(answer, 1);
      ASSERT_EQ(direct.GetWidth(), c.width);
      ASSERT_EQ(direct.GetRows(), c.height);
      for (int y = 0; y < c.height; ++y)
        ASSERT_EQ(std::memcmp(direct.PixelAddress(0, y), converted.PixelAddress(0, y), size_t(c.width) * 4), 0)
            << "row " << y << " pattern " << pattern;
    }
  }
  const ByteVec file = EncodeJpeg(Picture(40, 30, 3, false));
  Surface32 target;
  EXPECT_EQ(DecodeJpegInto32(file.data(), 20, target), 0);  // cut inside the headers
  // The target never held a picture, and a failure in the headers must leave it that way.
  EXPECT_EQ(target.GetBpp(), 0);
}
