// Image files for the tests, made by the image libraries' own encoders (PNG, JPEG, TIFF) or laid
// out by hand where the format is a plain header over rows (BMP, HBM). Header-only: the surface and
// game tests both use it.
#pragma once
#include <png.h>
#include <tiffio.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bitmap_info.h"
#include "support/test_support.h"

using ByteVec = std::vector<uint8_t>;

// The picture EncodePng writes. It needs at least height entries in rows, each long enough for
// width pixels at this depth and colour type; the encoder does not check.
struct PngSpec {
  int width = 1;
  int height = 1;
  int colourType = 0;  // PNG_COLOR_TYPE_*
  int depth = 8;
  bool interlaced = false;
  std::vector<ByteVec> rows;       // top row first, packed as the file stores them
  std::vector<RgbQuad> palette;    // red, green, blue taken from the quad
  std::vector<uint8_t> trnsAlpha;  // palette alphas
  bool trnsColour = false;         // a tRNS colour for grey or RGB
  uint16_t trnsGrey = 0, trnsRed = 0, trnsGreen = 0, trnsBlue = 0;
};

// The picture EncodeJpeg writes. pixels must hold width * height * components bytes, since rows
// are read from it unchecked.
struct JpegSpec {
  int width = 1;
  int height = 1;
  int components = 3;       // 1 grey, 3 RGB, 4 CMYK (inks as the file stores them)
  bool ycck = false;        // CMYK stored as YCCK
  bool adobeMarker = true;  // CMYK and YCCK files only; the library writes one by default
  bool progressive = false;
  int quality = 90;
  ByteVec pixels;  // top row first, components bytes a pixel, no padding
};

// The picture EncodeTiff writes. pixels keeps one interleaved layout whatever the file's layout;
// the encoder rearranges it into tiles or planes.
struct TiffSpec {
  int width = 1;
  int height = 1;
  int samples = 3;
  int bitsPerSample = 8;
  int photometric = 2;   // PHOTOMETRIC_*
  int rowsPerStrip = 0;  // 0: one strip
  int compression = 1;   // COMPRESSION_*
  bool separatePlanes = false;
  bool tiled = false;
  bool unassociatedAlpha = false;          // the fourth sample is marked as alpha
  // All three are needed as soon as red is filled, each with one entry for every possible sample
  // value, 256 for 8 bits.
  std::vector<uint16_t> red, green, blue;  // colormap
  ByteVec pixels;                          // top row first, samples interleaved, packed rows
};

// The fields go into the file as given, without being checked against each other, so a test can
// also build a broken header. clrUsed is not taken from the palette's size.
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
  ByteVec rows;                 // as stored, padded
};

// With flag 0x10 the encoder compresses rows itself; rows are given uncompressed either way.
struct HbmSpec {
  int32_t width = 1;
  int32_t height = 1;
  uint8_t flags = 0;
  ByteVec rows;  // as stored: padded rows, in the flag's order
};

namespace fixture {

// libpng calls this for each piece of output; the pointer given to png_set_write_fn comes back as
// the vector to append to.
inline void PngWrite(png_structp png, png_bytep data, size_t n) {
  auto* out = static_cast<ByteVec*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
// Memory needs no flushing, but without this function libpng would use its default one, which
// expects a FILE.
inline void PngFlush(png_structp) {}

// Appends the low bytes of v, lowest first: 54 in 4 bytes gives 0x36, 0, 0, 0. bytes must not
// exceed 4, the width of v.
inline void PutLE(ByteVec& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace fixture

// Repeatable noise: the same n and seed give the same bytes. The arithmetic is unsigned, so
// overflow simply wraps.
inline ByteVec PatternBytes(size_t n, unsigned seed = 1) {
  ByteVec b(n);
  uint32_t x = seed * 2654435761u + 12345;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345;
    // Bits 16 to 23 are taken because the lowest bits of such a generator repeat after very few
    // steps.
    b[i] = static_cast<uint8_t>(x >> 16);
  }
  return b;
}

// Rounds up to a multiple of 4: 9 becomes 12, while 12 and 0 stay.
inline size_t Padded(size_t bytes) { return (bytes + 3) & ~size_t{3}; }

inline ByteVec EncodePng(const PngSpec& spec) {
  ByteVec out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here with a nonzero value; the structs are freed and the
  // error becomes an exception.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("png encode");
  }
  png_set_write_fn(png, &out, fixture::PngWrite, fixture::PngFlush);
  png_set_IHDR(png, info, spec.width, spec.height, spec.depth, spec.colourType,
               spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!spec.palette.empty()) {
    std::vector<png_color> plte;
    for (const RgbQuad& q : spec.palette) plte.push_back({q.red, q.green, q.blue});
    png_set_PLTE(png, info, plte.data(), static_cast<int>(plte.size()));
  }
  // The list may be shorter than the palette; PNG treats the remaining entries as opaque.
  if (!spec.trnsAlpha.empty())
    png_set_tRNS(png, info, spec.trnsAlpha.data(), static_cast<int>(spec.trnsAlpha.size()), nullptr);
  if (spec.trnsColour) {
    png_color_16 c{};
    // The colour type decides which fields count: gray for grey images, the other three for RGB.
    c.gray = spec.trnsGrey;
    c.red = spec.trnsRed;
    c.green = spec.trnsGreen;
    c.blue = spec.trnsBlue;
    png_set_tRNS(png, info, nullptr, 0, &c);
  }
  // Writes the chunks that precede the pixels, so the palette and transparency must be set by now.
  png_write_info(png, info);
  // PNG stores 16-bit samples high byte first, so each pair is swapped on the way out. This must
  // be set before the rows are written.
  if (spec.depth == 16) png_set_swap(png);  // rows are given little-endian
  std::vector<png_bytep> rows;
  // Only pointers are collected, not pixels. libpng takes them as non-const, hence the cast.
  for (const ByteVec& r : spec.rows) rows.push_back(const_cast<png_bytep>(r.data()));
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

inline ByteVec EncodeJpeg(const JpegSpec& spec) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  // The standard handler ends the process on a fatal error, so callers get no exception from a bad
  // spec.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // With a null buffer the library allocates one and enlarges it as needed; it belongs to this
  // function, which frees it below.
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = static_cast<JDIMENSION>(spec.width);
  c.image_height = static_cast<JDIMENSION>(spec.height);
  c.input_components = spec.components;
  c.in_color_space = spec.components == 1 ? JCS_GRAYSCALE : spec.components == 4 ? JCS_CMYK : JCS_RGB;
  // The defaults depend on in_color_space, so that is set first. RGB input is stored as YCbCr.
  jpeg_set_defaults(&c);
  if (spec.components == 4) {
    jpeg_set_colorspace(&c, spec.ycck ? JCS_YCCK : JCS_CMYK);
    // jpeg_set_colorspace turns the marker on for both four-ink spaces, so the spec's choice has
    // to come after it.
    c.write_Adobe_marker = spec.adobeMarker;
  }
  jpeg_set_quality(&c, spec.quality, TRUE);
  if (spec.progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  const size_t stride = static_cast<size_t>(spec.width) * static_cast<size_t>(spec.components);
  // The library advances next_scanline with each row written, which ends the loop.
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(spec.pixels.data() + c.next_scanline * stride);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  // buffer and size are final only after jpeg_finish_compress, so the copy waits until here.
  ByteVec out(buffer, buffer + size);
  jpeg_destroy_compress(&c);
  // The library allocated this with malloc, and jpeg_destroy_compress does not release it.
  free(buffer);
  return out;
}

// The library's own decode into RGB, or with cmyk set into the four inks as the file holds them.
inline ByteVec ReferenceJpegRgb(const ByteVec& file, int* width, int* height, bool cmyk = false,
                                bool* adobeMarker = nullptr) {
  jpeg_decompress_struct d;
  jpeg_error_mgr err;
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, file.data(), file.size());
  jpeg_read_header(&d, TRUE);
  // Must come after jpeg_read_header, which sets its own default, and before decompression starts.
  // The library cannot turn four inks into RGB, so CMYK and YCCK files need cmyk set.
  d.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  if (adobeMarker) *adobeMarker = d.saw_Adobe_marker;
  jpeg_start_decompress(&d);
  *width = static_cast<int>(d.output_width);
  *height = static_cast<int>(d.output_height);
  // The output sizes are settled by jpeg_start_decompress and cannot be used earlier.
  const size_t stride = d.output_width * static_cast<size_t>(d.output_components);
  ByteVec out(stride * d.output_height);
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = out.data() + d.output_scanline * stride;
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  return out;
}

// Writes the picture with libtiff to a temporary file, then returns that file's bytes. Pixels go
// out by one of three routes: tiles, separate planes or plain scanlines.
inline ByteVec EncodeTiff(const TiffSpec& spec) {
  TempDir dir;
  const std::string path = dir.Prefix() + "t.tif";
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (!tif) throw std::runtime_error("tiff open");
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, spec.width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, spec.height);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, spec.samples);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, spec.bitsPerSample);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, spec.photometric);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, spec.compression);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, spec.separatePlanes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
  // Tells readers that the one sample beyond the colours is alpha not multiplied into them.
  if (spec.unassociatedAlpha) {
    uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
  }
  if (!spec.red.empty()) TIFFSetField(tif, TIFFTAG_COLORMAP, spec.red.data(), spec.green.data(), spec.blue.data());
  const size_t pixelBits = static_cast<size_t>(spec.samples) * static_cast<size_t>(spec.bitsPerSample);
  // Bits are rounded up to whole bytes: three 4-bit samples take 12 bits, so 2 bytes.
  const size_t rowBytes = (static_cast<size_t>(spec.width) * pixelBits + 7) / 8;
  if (spec.tiled) {
    // TIFF tile sides must be multiples of 16, so this is the smallest tile.
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, 16);
    // Pixels are copied as whole bytes here, so a tiled spec needs a pixel size divisible by 8
    // bits.
    const size_t bpp = pixelBits / 8;
    ByteVec tile(16 * 16 * bpp);
    for (int ty = 0; ty < spec.height; ty += 16)
      for (int tx = 0; tx < spec.width; tx += 16) {
        // The buffer is reused, so it is cleared for tiles that overhang the image. At width 20
        // the second tile has 4 real columns and 12 of zeros.
        std::fill(tile.begin(), tile.end(), 0);
        for (int y = 0; y < 16 && ty + y < spec.height; ++y)
          for (int x = 0; x < 16 && tx + x < spec.width; ++x)
            std::memcpy(&tile[(y * 16 + x) * bpp], &spec.pixels[(ty + y) * rowBytes + (tx + x) * bpp], bpp);
        TIFFWriteEncodedTile(tif, TIFFComputeTile(tif, static_cast<uint32_t>(tx), static_cast<uint32_t>(ty), 0, 0),
                             tile.data(), static_cast<tmsize_t>(tile.size()));
      }
  } else if (spec.separatePlanes) {
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, spec.rowsPerStrip ? spec.rowsPerStrip : spec.height);
    // The loop below copies one byte per sample, so separate planes work for 8-bit samples.
    const size_t planeRow = static_cast<size_t>(spec.width) * static_cast<size_t>(spec.bitsPerSample) / 8;
    ByteVec row(planeRow);
    // Each plane is written completely before the next one starts, as the strips of a plane lie
    // together.
    for (int s = 0; s < spec.samples; ++s)
      for (int y = 0; y < spec.height; ++y) {
        // Picks sample s out of the interleaved pixel: with 3 samples, x 2 and s 1 read byte 7 of
        // the row.
        for (int x = 0; x < spec.width; ++x) row[x] = spec.pixels[y * rowBytes + x * spec.samples + s];
        TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), static_cast<uint16_t>(s));
      }
  } else {
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, spec.rowsPerStrip ? spec.rowsPerStrip : spec.height);
    ByteVec row(rowBytes);
    for (int y = 0; y < spec.height; ++y) {
      // libtiff takes a writable buffer and may alter it while encoding, so it gets a copy and the
      // spec stays intact.
      std::memcpy(row.data(), spec.pixels.data() + y * rowBytes, rowBytes);
      TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0);
    }
  }
  // Closing writes out what is still pending, including the directory, so the file can be read
  // back only after this.
  TIFFClose(tif);
  FILE* f = std::fopen(path.c_str(), "rb");
  ByteVec out;
  int ch;
  while ((ch = std::fgetc(f)) != EOF) out.push_back(static_cast<uint8_t>(ch));
  std::fclose(f);
  return out;
}

inline ByteVec EncodeBmp(const BmpSpec& spec) {
  ByteVec info;
  fixture::PutLE(info, spec.headerSize, 4);
  fixture::PutLE(info, static_cast<uint32_t>(spec.width), 4);
  // A negative height becomes its two's complement, so -2 is stored as 0xFFFFFFFE.
  fixture::PutLE(info, static_cast<uint32_t>(spec.height), 4);
  fixture::PutLE(info, 1, 2);
  fixture::PutLE(info, static_cast<uint32_t>(spec.bpp), 2);
  fixture::PutLE(info, spec.compression, 4);
  fixture::PutLE(info, static_cast<uint32_t>(spec.rows.size()), 4);
  fixture::PutLE(info, 2834, 4);
  fixture::PutLE(info, 2834, 4);
  fixture::PutLE(info, spec.clrUsed, 4);
  fixture::PutLE(info, 0, 4);
  // A 40-byte header has no room for masks, so they follow it; larger headers hold them right
  // after the first 40 bytes.
  const bool masksInside = spec.headerSize > 40;
  if (masksInside)
    for (uint32_t m : spec.masks) fixture::PutLE(info, m, 4);
  // Fills larger headers with zeros and cuts smaller ones: a headerSize of 12 keeps just the first
  // 12 bytes.
  info.resize(spec.headerSize, 0);
  if (!masksInside)
    for (uint32_t m : spec.masks) fixture::PutLE(info, m, 4);
  for (const RgbQuad& q : spec.palette) {
    info.push_back(q.blue);
    info.push_back(q.green);
    info.push_back(q.red);
    info.push_back(0);
  }
  // The filler is not zero, so a reader that ignores the bits offset picks up visibly wrong
  // pixels.
  info.resize(info.size() + spec.gap, 0xEE);
  ByteVec out{'B', 'M'};
  // The file header's 14 bytes count too: with a 40-byte header and six colours the rows start at
  // 14 + 40 + 24 = 78.
  const uint32_t offset = static_cast<uint32_t>(14 + info.size());
  fixture::PutLE(out, static_cast<uint32_t>(offset + spec.rows.size()), 4);
  fixture::PutLE(out, 0, 4);
  fixture::PutLE(out, offset, 4);
  out.insert(out.end(), info.begin(), info.end());
  out.insert(out.end(), spec.rows.begin(), spec.rows.end());
  return out;
}

// Lays out a 16-byte header: the tag, width, height, the flags byte and three zeros. The rows
// follow, either raw or as a four-byte packed length and a zlib stream.
inline ByteVec EncodeHbm(const HbmSpec& spec) {
  ByteVec out{'H', 'B', 'M', 0};
  fixture::PutLE(out, static_cast<uint32_t>(spec.width), 4);
  fixture::PutLE(out, static_cast<uint32_t>(spec.height), 4);
  out.push_back(spec.flags);
  out.insert(out.end(), 3, 0);
  if (spec.flags & 0x10) {
    // Starts as the worst-case size, so the buffer is large enough; compress then replaces it with
    // the real length, and only that many bytes are copied.
    uLongf packedSize = compressBound(static_cast<uLong>(spec.rows.size()));
    ByteVec packed(packedSize);
    compress(packed.data(), &packedSize, spec.rows.data(), static_cast<uLong>(spec.rows.size()));
    fixture::PutLE(out, static_cast<uint32_t>(packedSize), 4);
    out.insert(out.end(), packed.begin(), packed.begin() + static_cast<ptrdiff_t>(packedSize));
  } else {
    out.insert(out.end(), spec.rows.begin(), spec.rows.end());
  }
  return out;
}
