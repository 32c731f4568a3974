/*
 * Checks that BMP files are read into surfaces, bitmaps and palettes. One 3 x 2 picture is encoded
 * in memory at four depths, in both row orders and with two header sizes, and must load as the
 * same pixels each time. Other cases spoil the header or cut the file short and expect a refusal.
 * The last test follows an 8-bit file through the parsed header, the bitmap, the palette and an
 * archive.
 */
#include <gtest/gtest.h>

#include <memory>

#include "archive/archive_fixture.h"
#include "platform/dib_section.h"
#include "surface/bmp_file.h"
#include "surface/image_fixtures.h"
#include "surface/surface.h"

namespace {

using SurfacePtr = std::unique_ptr<Surface, void (*)(Surface*)>;
SurfacePtr NewSurface(int bpp) {
  // The deleter calls Release instead of delete, and runs even when a failed ASSERT leaves the
  // test early.
  return {CreateSurface(bpp), [](Surface* s) { s->Release(); }};
}

uint32_t Pixel32(Surface& s, int x, int y) {
  uint32_t p;
  std::memcpy(&p, s.PixelAddress(x, y), 4);
  return p;
}

// A 3x2 picture (top row red, green, blue; bottom row white, black, grey) in a BMP of each depth.
BmpSpec Picture(int bpp, bool topDown) {
  // Indexed by row from the top, then column, with bytes in blue, green, red order as a BMP stores
  // them.
  const uint8_t colours[2][3][3] = {{{0, 0, 255}, {0, 255, 0}, {255, 0, 0}},
                                    {{255, 255, 255}, {0, 0, 0}, {128, 128, 128}}};
  BmpSpec spec;
  spec.width = 3;
  spec.height = topDown ? -2 : 2;
  spec.bpp = bpp;
  if (bpp == 8) {
    // One palette entry per pixel, so pixel (x, y) has index y * 3 + x; the bottom right one is 5.
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) spec.palette.push_back({colours[y][x][0], colours[y][x][1], colours[y][x][2], 0});
    spec.clrUsed = 6;
  }
  for (int i = 0; i < 2; ++i) {
    // A bottom-up file stores its last row first, so i = 0 takes picture row 1.
    const int y = topDown ? i : 1 - i;
    ByteVec row;
    for (int x = 0; x < 3; ++x) {
      const uint8_t* c = colours[y][x];
      if (bpp == 8) row.push_back(static_cast<uint8_t>(y * 3 + x));
      if (bpp == 16) {
        // Five bits per colour with red on top: pure red gives 31 << 10, or 0x7C00.
        const uint16_t v = static_cast<uint16_t>(((c[2] >> 3) << 10) | ((c[1] >> 3) << 5) | (c[0] >> 3));
        row.insert(row.end(), {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)});
      }
      // 32-bit pixels pass through this line too, then get 255 as their fourth byte.
      if (bpp >= 24) row.insert(row.end(), c, c + 3);
      if (bpp == 32) row.push_back(255);
    }
    // Rows end on a four-byte boundary: 3, 6, 9 and 12 bytes become 4, 8, 12 and 12.
    row.resize(Padded(row.size()), 0);
    spec.rows.insert(spec.rows.end(), row.begin(), row.end());
  }
  return spec;
}

// A failed ASSERT here returns only from this helper; the calling test goes on with its next
// combination.
void ExpectPicture(Surface& s) {
  ASSERT_EQ(s.GetWidth(), 3);
  ASSERT_EQ(s.GetRows(), 2);
  // Blue, green, red as stored; alpha 255 in the file is opaque (0) on the surface.
  EXPECT_EQ(Pixel32(s, 0, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(Pixel32(s, 1, 0) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(Pixel32(s, 2, 0) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(Pixel32(s, 0, 1) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(Pixel32(s, 1, 1) & 0xFFFFFF, 0u);
  EXPECT_EQ(Pixel32(s, 2, 0) >> 24, 0u);
}

}  // namespace

TEST(ImageBmp, EveryDepthAndHeaderLoadsTheSamePicture) {
  for (int bpp : {8, 16, 24, 32})
    for (bool topDown : {false, true})
      for (uint32_t headerSize : {40u, 124u}) {
        SCOPED_TRACE(std::to_string(bpp) + (topDown ? " top-down" : "") + " header " + std::to_string(headerSize));
        BmpSpec spec = Picture(bpp, topDown);
        spec.headerSize = headerSize;
        spec.gap = headerSize == 124 ? 6 : 0;  // rows found through the bits offset
        // These masks name the usual 32-bit byte order, so the picture must come out unchanged.
        if (bpp == 32 && headerSize == 124) {
          spec.compression = 3;
          spec.masks = {0xFF0000, 0xFF00, 0xFF};
        }
        const ByteVec file = EncodeBmp(spec);
        auto s = NewSurface(32);
        ASSERT_EQ(s->LoadBmp(file.data(), file.size()), 1);
        ExpectPicture(*s);
      }
}

// Each spec spoils a readable picture: a compressed one, 5-6-5 masks, 257 colours for 8 bits, a
// depth of 2, a 12-byte header, and a width of 70000 over rows stored for 3 pixels.
TEST(ImageBmp, UnreadableLayoutsAreRefused) {
  const ByteVec good = EncodeBmp(Picture(24, false));
  auto refuse = [](BmpSpec spec) {
    const ByteVec file = EncodeBmp(spec);
    return !BmpInfoFromFile(file.data(), file.size()).has_value();
  };
  BmpSpec rle = Picture(8, false);
  rle.compression = 1;
  BmpSpec masks565 = Picture(16, false);
  masks565.compression = 3;
  masks565.masks = {0xF800, 0x07E0, 0x001F};
  BmpSpec tooManyColours = Picture(8, false);
  tooManyColours.clrUsed = 257;
  BmpSpec depth2 = Picture(24, false);
  depth2.bpp = 2;
  BmpSpec core = Picture(24, false);
  core.headerSize = 12;
  BmpSpec wide = Picture(24, false);
  wide.width = 70000;
  for (const BmpSpec& spec : {rle, masks565, tooManyColours, depth2, core, wide}) EXPECT_TRUE(refuse(spec));
  // Every shorter prefix must be refused, from the empty file to one lacking only its last byte.
  for (size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(BmpInfoFromFile(good.data(), n).has_value()) << n;
  ByteVec inside = good;
  // Byte 10 is the low byte of the bits offset, normally 14 + 40 = 54; 20 falls inside the info
  // header.
  inside[10] = 20;  // bits offset inside the header
  EXPECT_FALSE(BmpInfoFromFile(inside.data(), inside.size()).has_value());
  ByteVec past = good;
  // 0xF0 is 240, far past the end of this 78-byte file.
  past[10] = 0xF0;
  EXPECT_FALSE(BmpInfoFromFile(past.data(), past.size()).has_value());
  auto s = NewSurface(32);
  EXPECT_EQ(s->LoadBmp(inside.data(), inside.size()), 0);
}

TEST(ImageBmp, BitmapsAndPalettesFromFiles) {
  const ByteVec file = EncodeBmp(Picture(8, false));
  const auto info = BmpInfoFromFile(file.data(), file.size());
  ASSERT_TRUE(info.has_value());
  // Three 8-bit pixels pad to 4 bytes, and two rows make 8.
  EXPECT_EQ(info->rowBytes, 4u);
  EXPECT_EQ(info->imageBytes, 8u);
  EXPECT_EQ(BmpBits(file.data(), file.size()), file.data() + info->bitsOffset);

  auto bitmap = BitmapFromBmp(file.data(), file.size(), true);
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->Width(), 3);
  // The rows are kept in the file's own order, not flipped.
  EXPECT_EQ(std::memcmp(bitmap->Bits(), file.data() + info->bitsOffset, 8), 0);

  PaletteEntry palette[256];
  // Marker values, so an entry or flag that was not written can be told apart.
  for (PaletteEntry& e : palette) e = {1, 2, 3, 9};
  ASSERT_TRUE(PaletteFromBmp(file.data(), file.size(), palette, 0, 256));
  EXPECT_EQ(palette[0].red, 255);  // entry 0 is the red pixel
  EXPECT_EQ(palette[0].blue, 0);
  EXPECT_EQ(palette[2].blue, 255);
  EXPECT_EQ(palette[6].red, 1);  // past the six entries of the table: left alone
  // The first ten and last ten entries get the flag, tested at both borders. Flags are set even
  // past the file's six colours, where the colours themselves stay.
  for (int i : {0, 9, 246, 255}) EXPECT_EQ(palette[i].flags, PC_NOCOLLAPSE);
  for (int i : {10, 245}) EXPECT_EQ(palette[i].flags, 0);
  // 20 bytes end inside the info header.
  EXPECT_FALSE(PaletteFromBmp(file.data(), 20, palette, 0, 256));

  TempDir dir;
  ArchiveHolder archive(
      OpenArchive(WriteImage(dir, BuildArchive({}, {{"pic.bmp", std::string(file.begin(), file.end())}}))));
  ASSERT_TRUE(archive);
  auto loaded = LoadArchiveBitmap(archive.get(), "pic.bmp", false);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Height(), 2);
  // A missing name must throw with a message; returning an empty bitmap would fail this check.
  EXPECT_NE(ThrownMessage([&] { LoadArchiveBitmap(archive.get(), "none.bmp", false); }), "");
}
