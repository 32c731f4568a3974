// TIFF files into packed DIBs over libtiff 4.5.
#include <tiffio.h>

#include <cstring>
#include <memory>
#include <vector>

#include "surface/image_decoders.h"
#include "surface/memory_stream.h"

namespace {

// libtiff passes the MemoryStream back as its handle. A length of zero or less is answered here,
// because a negative one cast to size_t would ask for an enormous read.
tmsize_t StreamRead(thandle_t handle, void* buffer, tmsize_t n) {
  if (n <= 0) return 0;
  return static_cast<tmsize_t>(static_cast<MemoryStream*>(handle)->Read(buffer, static_cast<size_t>(n)));
}
tmsize_t StreamWrite(thandle_t, void*, tmsize_t) { return 0; }
toff_t StreamSeek(thandle_t handle, toff_t offset, int whence) {
  return static_cast<toff_t>(static_cast<MemoryStream*>(handle)->Seek(static_cast<int64_t>(offset), whence));
}
// The stream is a local of DecodeTiffDib and not owned by the TIFF handle, so closing has nothing
// to release.
int StreamClose(thandle_t) { return 0; }
toff_t StreamSize(thandle_t handle) { return static_cast<MemoryStream*>(handle)->GetSize(); }
// The whole block is already in memory: the library reads it in place (its unmapped reader of
// tiled images also miscounts tile sizes).
int StreamMap(thandle_t handle, void** base, toff_t* size) {
  auto* stream = static_cast<MemoryStream*>(handle);
  *base = const_cast<uint8_t*>(stream->Base());
  *size = stream->GetSize();
  return 1;
}
void StreamUnmap(thandle_t, void*, toff_t) {}

// Errors and warnings of the library stay silent: a bad file is answered with nothing.
int Silent(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// Gives an empty handle when the options or the open fail; unique_ptr then never calls the closer.
// The stream is kept by address, so it must outlive the handle.
TiffHandle OpenTiff(MemoryStream& stream) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return nullptr;
  TIFFOpenOptionsSetErrorHandlerExtR(options, Silent, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, Silent, nullptr);
  // A damaged header can claim huge sizes; this cap makes any single larger allocation inside
  // libtiff fail instead of being tried.
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(kMaxImageBytes));
  TIFF* tif = TIFFClientOpenExt("", "ru", &stream, StreamRead, StreamWrite, StreamSeek, StreamClose, StreamSize,
                                StreamMap, StreamUnmap, options);
  // libtiff copies the settings while opening, so the options can go even though the handle lives
  // on.
  TIFFOpenOptionsFree(options);
  return TiffHandle(tif);
}

// The tags that choose between the two readers. The sample defaults are those of TIFF itself: one
// sample of one bit, stored contiguously.
struct TiffLayout {
  uint32_t width = 0;
  uint32_t height = 0;
  uint16_t bitsPerSample = 1;
  uint16_t samples = 1;
  uint16_t planar = PLANARCONFIG_CONTIG;
  uint16_t photometric = 0;
  uint32_t rowsPerStrip = 0;
};

// The layouts whose stored rows are the DIB's rows: whole-byte 8-bit samples in strips.
bool ReadsAsStored(TIFF* tif, const TiffLayout& l) {
  // With one sample per pixel there is nothing to interleave, so the planar setting matters only
  // above one.
  if (TIFFIsTiled(tif) || l.bitsPerSample != 8 || (l.samples > 1 && l.planar != PLANARCONFIG_CONTIG)) return false;
  switch (l.photometric) {
    case PHOTOMETRIC_RGB: return l.samples == 3 || l.samples == 4;
    case PHOTOMETRIC_PALETTE:
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE: return l.samples == 1;
    default: return false;
  }
}

// Copies strips into a DIB of 8, 24 or 32 bits. A missing colour map, an unexpected line size or a
// short strip gives up the whole image, so no partly filled DIB is returned.
std::optional<PackedDib> ReadStrips(TIFF* tif, const TiffLayout& l) {
  const auto width = static_cast<int32_t>(l.width);
  const auto height = static_cast<int32_t>(l.height);
  auto dib = CreateGlobalDib(8 * l.samples, height, width);
  if (!dib) return std::nullopt;
  const size_t scanline = static_cast<size_t>(l.width) * l.samples;
  // The strip buffer and the row copies are sized by this product, so libtiff has to agree: 100
  // RGB pixels must be 300 bytes a line.
  if (TIFFScanlineSize64(tif) != scanline) return std::nullopt;

  RgbQuad* table = dib->ColourTable();
  if (l.photometric == PHOTOMETRIC_PALETTE) {
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue)) return std::nullopt;
    // Colour maps come with 16-bit or plain 8-bit entries. Wide ones are scaled, so 65535 becomes
    // 255 and 32768 becomes 127; narrow ones are taken as they are.
    const bool wide = CheckTiffColormap(256, red, green, blue) == 16;
    auto scale = [wide](uint16_t v) { return static_cast<uint8_t>(wide ? v * 255 / 65535 : v & 0xFF); };
    for (int i = 0; i < 256; ++i) table[i] = {scale(blue[i]), scale(green[i]), scale(red[i]), 0};
  } else if (l.samples == 1) {
    // White-is-zero images keep their pixel bytes; only the table is reversed, so index 0 shows as
    // 255.
    const bool inverted = l.photometric == PHOTOMETRIC_MINISWHITE;
    for (int i = 0; i < 256; ++i) {
      const auto grey = static_cast<uint8_t>(inverted ? 255 - i : i);
      table[i] = {grey, grey, grey, 0};
    }
  }

  // A file without the tag reports the largest 32-bit value, meaning one strip for everything.
  // Capping it at the height keeps the buffer to the size of the image.
  const uint32_t perStrip = l.rowsPerStrip == 0 || l.rowsPerStrip > l.height ? l.height : l.rowsPerStrip;
  std::vector<uint8_t> strip(scanline * perStrip);
  for (uint32_t row = 0; row < l.height; row += perStrip) {
    // The last strip may be shorter: 10 rows in strips of 4 are read as 4, 4 and 2.
    const uint32_t rows = l.height - row < perStrip ? l.height - row : perStrip;
    const tmsize_t want = static_cast<tmsize_t>(scanline * rows);
    if (TIFFReadEncodedStrip(tif, TIFFComputeStrip(tif, row, 0), strip.data(), want) != want) return std::nullopt;
    for (uint32_t i = 0; i < rows; ++i) {
      const uint8_t* in = strip.data() + scanline * i;
      uint8_t* out = dib->TopRow(static_cast<int32_t>(row + i));
      if (l.samples == 1) {
        std::memcpy(out, in, scanline);
        continue;
      }
      // TIFF stores red first and the DIB blue first, so the outer two bytes change places; a
      // fourth sample is copied unchanged.
      for (uint32_t x = 0; x < l.width; ++x, in += l.samples, out += l.samples) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        if (l.samples == 4) out[3] = in[3];
      }
    }
  }
  return dib;
}

// Everything else through the library's own reader of every layout, into blue, green, red, alpha.
std::optional<PackedDib> ReadRgba(TIFF* tif, const TiffLayout& l) {
  // TIFFRGBAImageOK requires a buffer of 1024 characters for its reason, which is not used here.
  char message[1024];
  if (!TIFFRGBAImageOK(tif, message)) return std::nullopt;
  auto dib = PackedDib::Make(static_cast<int32_t>(l.width), static_cast<int32_t>(l.height), 32, 0);
  if (!dib) return std::nullopt;
  // Rows of 32-bit pixels need no padding, so libtiff can write straight into the DIB's bits as
  // one block.
  auto* raster = reinterpret_cast<uint32_t*>(dib->Bits());
  // Bottom-left orientation delivers the lowest row first, as a bottom-up DIB stores it. The final
  // 1 makes libtiff stop at the first decoding error.
  if (!TIFFReadRGBAImageOriented(tif, l.width, l.height, raster, ORIENTATION_BOTLEFT, 1)) return std::nullopt;
  const size_t count = static_cast<size_t>(l.width) * l.height;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t p = raster[i];
    // libtiff packs red into the low byte, the DIB wants blue there: 0xFF332211 becomes
    // 0xFF112233.
    raster[i] = TIFFGetB(p) | (TIFFGetG(p) << 8) | (TIFFGetR(p) << 16) | (TIFFGetA(p) << 24);
  }
  return dib;
}

}  // namespace

// Answers 16 as soon as one entry needs more than 8 bits, else 8. A wide map whose entries all lie
// below 256 therefore counts as 8-bit.
int CheckTiffColormap(int n, const uint16_t* red, const uint16_t* green, const uint16_t* blue) {
  for (int i = 0; i < n; ++i)
    if (red[i] >= 256 || green[i] >= 256 || blue[i] >= 256) return 16;
  return 8;
}

std::optional<PackedDib> DecodeTiffDib(const void* bytes, size_t size) {
  if (!bytes) return std::nullopt;
  // Declared before the handle so that it is destroyed after it; TIFFClose may still call the
  // stream functions.
  MemoryStream stream(bytes, size);
  TiffHandle tif = OpenTiff(stream);
  if (!tif) return std::nullopt;
  TiffLayout l;
  if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &l.width) ||
      !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &l.height))
    return std::nullopt;
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &l.bitsPerSample);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &l.samples);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_PLANARCONFIG, &l.planar);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ROWSPERSTRIP, &l.rowsPerStrip);
  // Photometric has no default in TIFF, so a file without it is refused like one without a size.
  if (!TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &l.photometric)) return std::nullopt;
  // Tested at 32 bits, the deepest DIB either reader makes, and before the sizes are narrowed to
  // int32_t.
  if (!ImageFits(l.width, l.height, 32)) return std::nullopt;
  return ReadsAsStored(tif.get(), l) ? ReadStrips(tif.get(), l) : ReadRgba(tif.get(), l);
}
