/*
 * These tests encode small pictures to TIFF bytes in memory, decode them with DecodeTiffDib and
 * compare the result with a packed DIB built independently. Picture gives the input, while
 * GlobalHeader, SwappedRows and PackDib give the expected block, so header, colour table, row
 * order and padding are checked together, byte for byte. Two further tests call the stream and the
 * colormap check directly.
 */
#include <gtest/gtest.h>
#include <tiffio.h>

#include "surface/image_decoders.h"
#include "surface/image_fixtures.h"
#include "surface/image_test_util.h"
#include "surface/memory_stream.h"

namespace {

// The odd width makes rows that need padding: 7 pixels of 3 samples are 21 bytes, stored as 24.
// Ten rows do not divide evenly into strips of 3 or 4, so the last strip is short (3 + 3 + 3 + 1
// rows).
TiffSpec Picture(int samples, int photometric, int rowsPerStrip = 0) {
  TiffSpec spec;
  spec.width = 7;
  spec.height = 10;
  spec.samples = samples;
  spec.photometric = photometric;
  spec.rowsPerStrip = rowsPerStrip;
  spec.pixels = PatternBytes(static_cast<size_t>(7 * 10 * samples), static_cast<unsigned>(samples + photometric));
  return spec;
}

// The header CreateGlobalDib makes.
BitmapInfoHeader GlobalHeader(int w, int h, int bpp) {
  BitmapInfoHeader header;
  header.width = w;
  header.height = h;
  header.bitCount = static_cast<uint16_t>(bpp);
  // The size counts unpadded rows: 7 pixels of 24 bits by 10 rows give 210, although the padded
  // rows that follow the header take 240 bytes.
  header.sizeImage = static_cast<uint32_t>(w * bpp * h / 8);
  header.xPelsPerMeter = header.yPelsPerMeter = 2834;
  return header;
}

// Rows with each pixel's first and third samples exchanged (RGB to BGR), top row first.
std::vector<ByteVec> SwappedRows(const TiffSpec& spec) {
  std::vector<ByteVec> rows;
  const size_t stride = static_cast<size_t>(spec.width * spec.samples);
  for (int y = 0; y < spec.height; ++y) {
    ByteVec row(spec.pixels.begin() + static_cast<ptrdiff_t>(y * stride),
                spec.pixels.begin() + static_cast<ptrdiff_t>((y + 1) * stride));
    // A fourth sample stays in place as alpha, and one-sample rows pass through unchanged.
    if (spec.samples >= 3)
      for (size_t x = 0; x < row.size(); x += static_cast<size_t>(spec.samples)) std::swap(row[x], row[x + 2]);
    rows.push_back(row);
  }
  return rows;
}

// A failed decode becomes an empty block, so the comparison fails with a readable difference
// instead of reading an empty optional.
ByteVec Block(const std::optional<PackedDib>& dib) {
  return dib ? ByteVec(dib->Data(), dib->Data() + dib->Size()) : ByteVec();
}

std::optional<PackedDib> Decode(const ByteVec& file) { return DecodeTiffDib(file.data(), file.size()); }

}  // namespace

TEST(ImageTiff, StoredLayoutsDecodeToTheExactPackedDib) {
  struct Case {
    int samples, photometric, rowsPerStrip, compression;
  } cases[] = {{3, PHOTOMETRIC_RGB, 0, COMPRESSION_NONE},
               {3, PHOTOMETRIC_RGB, 3, COMPRESSION_ADOBE_DEFLATE},
               {4, PHOTOMETRIC_RGB, 4, COMPRESSION_LZW},
               {1, PHOTOMETRIC_MINISBLACK, 3, COMPRESSION_NONE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.samples) + " samples, strips of " + std::to_string(c.rowsPerStrip));
    TiffSpec spec = Picture(c.samples, c.photometric, c.rowsPerStrip);
    spec.compression = c.compression;
    spec.unassociatedAlpha = c.samples == 4;
    std::vector<RgbQuad> table;
    // Grey samples are kept as indices, so the table must map each index i to the grey i.
    if (c.samples == 1)
      for (int i = 0; i < 256; ++i)
        table.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i), 0});
    EXPECT_EQ(Block(Decode(EncodeTiff(spec))), PackDib(GlobalHeader(7, 10, 8 * c.samples), table, SwappedRows(spec)));
  }
}

TEST(ImageTiff, PaletteScaleFollowsTheLargestColormapEntry) {
  for (bool wide : {false, true}) {
    SCOPED_TRACE(wide);
    TiffSpec spec = Picture(1, PHOTOMETRIC_PALETTE, 4);
    std::vector<RgbQuad> table;
    for (int i = 0; i < 256; ++i) {
      // Narrow: entries up to 255, read from their low bytes. Wide: one entry of 256 scales them all.
      const uint16_t r = wide ? static_cast<uint16_t>(i * 257) : static_cast<uint16_t>(i);
      // Entry 1 is the telling one: 256 * 255 / 65535 truncates to 0, where taking the high byte
      // would give 1. The other wide greens scale back to exactly 255 - i.
      const uint16_t g = wide ? static_cast<uint16_t>(i == 1 ? 256 : 65535 - i * 257) : static_cast<uint16_t>(255 - i);
      const uint16_t b = static_cast<uint16_t>(wide ? 0 : i / 2);
      spec.red.push_back(r);
      spec.green.push_back(g);
      spec.blue.push_back(b);
      auto scale = [wide](uint16_t v) { return static_cast<uint8_t>(wide ? v * 255 / 65535 : v); };
      table.push_back({scale(b), scale(g), scale(r), 0});
    }
    EXPECT_EQ(table[1].green, wide ? 0 : 254);
    EXPECT_EQ(Block(Decode(EncodeTiff(spec))), PackDib(GlobalHeader(7, 10, 8), table, SwappedRows(spec)));
  }
}

TEST(ImageTiff, OtherLayoutsGoThroughTheRgbaReader) {
  // Separate planes, tiles, white-is-zero grey, 4-bit palette and 16-bit samples: 32 bits, opaque.
  TiffSpec planes = Picture(3, PHOTOMETRIC_RGB);
  planes.separatePlanes = true;
  TiffSpec tiles = Picture(3, PHOTOMETRIC_RGB);
  // TIFF tile sides are multiples of 16, so at 20 by 18 the tiles at the right and bottom edges
  // are only partly picture.
  tiles.width = 20;
  tiles.height = 18;
  tiles.pixels = PatternBytes(20 * 18 * 3);
  tiles.tiled = true;
  for (const TiffSpec& spec : {planes, tiles}) {
    SCOPED_TRACE(spec.tiled ? "tiles" : "planes");
    const auto dib = Decode(EncodeTiff(spec));
    ASSERT_TRUE(dib.has_value());
    ASSERT_EQ(dib->Header().bitCount, 32);
    std::vector<ByteVec> rows = SwappedRows(spec);
    for (ByteVec& row : rows) {
      ByteVec withAlpha;
      for (size_t x = 0; x < row.size(); x += 3)
        withAlpha.insert(withAlpha.end(), {row[x], row[x + 1], row[x + 2], 255});
      row = withAlpha;
    }
    // Unlike GlobalHeader, this leaves the image size and the resolution at their defaults, which
    // is what this path must produce.
    BitmapInfoHeader header;
    header.width = spec.width;
    header.height = spec.height;
    header.bitCount = 32;
    EXPECT_EQ(Block(dib), PackDib(header, {}, rows));
  }

  // This layout is expected to stay 8-bit, with the inversion carried by the colour table rather
  // than by the pixels.
  TiffSpec white = Picture(1, PHOTOMETRIC_MINISWHITE);
  white.pixels.assign(70, 0);
  white.pixels[0] = 255;
  const auto grey = Decode(EncodeTiff(white));
  ASSERT_TRUE(grey.has_value());
  const BitmapInfoHeader h = grey->Header();
  EXPECT_EQ(h.bitCount, 8);
  EXPECT_EQ(grey->ColourTable()[0].red, 255);  // zero is white
  EXPECT_EQ(grey->ColourTable()[255].red, 0);

  TiffSpec deep = Picture(1, PHOTOMETRIC_MINISBLACK);
  deep.bitsPerSample = 16;
  // Both bytes of a sample are 0x80, so the expected 8-bit value does not depend on byte order.
  deep.pixels = ByteVec(7 * 10 * 2, 0x80);
  const auto wide = Decode(EncodeTiff(deep));
  ASSERT_TRUE(wide.has_value());
  EXPECT_EQ(wide->Header().bitCount, 32);
  EXPECT_EQ(wide->Bits()[0], 0x80);
  EXPECT_EQ(wide->Bits()[3], 255);
}

TEST(ImageTiff, DamagedFilesFailSilently) {
  const ByteVec good = EncodeTiff(Picture(3, PHOTOMETRIC_RGB, 3));
  // Every tested prefix, the empty one included, must be refused.
  for (size_t n = 0; n < good.size(); n += 9)
    EXPECT_FALSE(Decode(ByteVec(good.begin(), good.begin() + static_cast<ptrdiff_t>(n))).has_value()) << n;
  for (size_t i = 0; i < good.size(); i += 3) {
    ByteVec bad = good;
    // Inverting a byte may only change a colour, so success is allowed here and the result is
    // ignored; the decoder just has to return.
    bad[i] ^= 0xFF;
    (void)Decode(bad);
  }
  EXPECT_FALSE(DecodeTiffDib(nullptr, 0).has_value());
}

TEST(ImageTiff, MemoryStreamSeeksAsLseekDoesAndStaysInside) {
  const ByteVec block = {1, 2, 3, 4, 5};
  MemoryStream s(block.data(), block.size());
  EXPECT_EQ(s.Seek(0, 2), 5);
  EXPECT_EQ(s.Seek(-1, 2), 4);
  uint8_t b[8] = {};
  // One byte is left at position 4, so a request for 8 gives a short count.
  EXPECT_EQ(s.Read(b, 8), 1u);
  EXPECT_EQ(b[0], 5);
  EXPECT_EQ(s.Seek(2, 0), 2);
  EXPECT_EQ(s.Seek(1, 1), 3);
  EXPECT_EQ(s.Seek(100, 1), 5);  // held at the end
  EXPECT_EQ(s.Seek(-9, 1), -1);  // before the start: refused, position kept
  EXPECT_EQ(s.Tell(), 5u);
  // Adding this to position 5 would overflow, so it is refused rather than held at the end like
  // the 100 above.
  EXPECT_EQ(s.Seek(INT64_MAX, 1), -1);
  EXPECT_EQ(s.Seek(0, 7), -1);
}

TEST(ImageTiff, ColormapCheck) {
  const uint16_t low[3] = {0, 255, 12}, high[3] = {0, 256, 12};
  EXPECT_EQ(CheckTiffColormap(3, low, low, low), 8);
  EXPECT_EQ(CheckTiffColormap(3, low, high, low), 16);
  // With a count of 1 only the leading 0 is looked at; the 256 behind it must not matter.
  EXPECT_EQ(CheckTiffColormap(1, high, high, high), 8);
}
