// Image files for the tests, made by the image libraries' own encoders (PNG, JPEG, TIFF) or laid
// out by hand where the format is a plain header over rows (BMP, HBM).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bitmap_info.h"

using ByteVec = std::vector<uint8_t>;

struct PngSpec {
  int width = 1;
  int height = 1;
  int colourType = 0;  // PNG_COLOR_TYPE_*
  int depth = 8;
  bool interlaced = false;
  std::vector<ByteVec> rows;                   // top row first, packed as the file stores them
  std::vector<RgbQuad> palette;              // red, green, blue taken from the quad
  std::vector<uint8_t> trnsAlpha;            // palette alphas
  bool trnsColour = false;                   // a tRNS colour for grey or RGB
  uint16_t trnsGrey = 0, trnsRed = 0, trnsGreen = 0, trnsBlue = 0;
};
ByteVec EncodePng(const PngSpec& spec);

struct JpegSpec {
  int width = 1;
  int height = 1;
  int components = 3;  // 1 grey, 3 RGB
  bool progressive = false;
  int quality = 90;
  ByteVec pixels;  // top row first, components bytes a pixel, no padding
};
ByteVec EncodeJpeg(const JpegSpec& spec);
// The library's own plain decode of a JPEG: RGB rows, top row first, no padding.
ByteVec ReferenceJpegRgb(const ByteVec& file, int* width, int* height);

struct TiffSpec {
  int width = 1;
  int height = 1;
  int samples = 3;
  int bitsPerSample = 8;
  int photometric = 2;  // PHOTOMETRIC_*
  int rowsPerStrip = 0;  // 0: one strip
  int compression = 1;   // COMPRESSION_*
  bool separatePlanes = false;
  bool tiled = false;
  bool unassociatedAlpha = false;  // the fourth sample is marked as alpha
  std::vector<uint16_t> red, green, blue;  // colormap
  ByteVec pixels;  // top row first, samples interleaved, packed rows
};
ByteVec EncodeTiff(const TiffSpec& spec);

struct BmpSpec {
  int width = 1;
  int height = 1;  // negative: top-down
  int bpp = 24;
  uint32_t headerSize = 40;  // 40, 108 or 124
  uint32_t compression = 0;
  std::vector<RgbQuad> palette;
  uint32_t clrUsed = 0;
  std::vector<uint32_t> masks;  // bit-field masks: after a 40-byte header, else inside the header
  uint32_t gap = 0;             // bytes between the colour table and the rows
  ByteVec rows;                   // as stored, padded
};
ByteVec EncodeBmp(const BmpSpec& spec);

struct HbmSpec {
  int32_t width = 1;
  int32_t height = 1;
  uint8_t flags = 0;
  ByteVec rows;  // as stored: padded rows, in the flag's order
};
ByteVec EncodeHbm(const HbmSpec& spec);

// A deterministic byte pattern.
ByteVec PatternBytes(size_t n, unsigned seed = 1);
// Rows of width * bytesPerPixel pattern bytes padded to 4: the layout of a DIB's rows.
size_t Padded(size_t bytes);
