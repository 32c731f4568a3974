// PNG files into packed DIBs over libpng 1.6.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "archive/archive.h"
#include "platform/message_box.h"
#include "surface/dib.h"
#include "surface/image_decoders.h"

namespace {

struct PngSource {
  const uint8_t* next = nullptr;
  size_t left = 0;
};

// What the decoding frame fills. It lives outside the frame that calls setjmp, so a long jump
// skips no destructor.
struct PngOutput {
  std::optional<PackedDib> dib;
  std::vector<png_bytep> rows;
};

void PngReadCallback(png_structp png, png_bytep out, size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  const size_t n = length < source->left ? length : source->left;
  std::memcpy(out, source->next, n);
  source->next += n;
  source->left -= n;
  if (n < length) png_error(png, "Read Error: file truncated");
}

[[noreturn]] void PngErrorCallback(png_structp png, png_const_charp message) {
  ShowLibraryMessage(message, "libpng error", MB_ICONERROR);
  png_longjmp(png, 1);
}

void PngWarningCallback(png_structp, png_const_charp message) {
  ShowLibraryMessage(message, "libpng warning", MB_ICONWARNING);
}

// Transforms for the output form; answers the output depth and fills the colour table's needs.
struct PngForm {
  int bpp = 0;
  int greyEntries = 0;   // a grey ramp of this many entries
  bool palette = false;  // the PLTE entries as the colour table
};

PngForm ChooseForm(png_structp png, png_infop info, int depth, int colourType) {
  PngForm form;
  const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (depth == 16) png_set_strip_16(png);
  if (depth < 8) png_set_packing(png);
  switch (colourType) {
    case PNG_COLOR_TYPE_PALETTE:
      if (trns) {
        png_set_palette_to_rgb(png);
        png_set_tRNS_to_alpha(png);
        form.bpp = 32;
      } else {
        form.bpp = 8;
        form.palette = true;
      }
      break;
    case PNG_COLOR_TYPE_GRAY:
      if (trns) {
        png_set_gray_to_rgb(png);
        png_set_tRNS_to_alpha(png);
        form.bpp = 32;
      } else {
        form.bpp = 8;
        // Narrow samples stay 0 .. 2^depth - 1 after unpacking, so the ramp spans that range.
        form.greyEntries = 1 << (depth < 8 ? depth : 8);
      }
      break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      png_set_gray_to_rgb(png);
      form.bpp = 32;
      break;
    case PNG_COLOR_TYPE_RGB:
      if (trns) png_set_tRNS_to_alpha(png);
      form.bpp = trns ? 32 : 24;
      break;
    case PNG_COLOR_TYPE_RGB_ALPHA: form.bpp = 32; break;
    default: png_error(png, "unknown colour type");
  }
  if (form.bpp >= 24) png_set_bgr(png);
  // libpng 1.6 warns when png_read_image meets an interlaced image without this.
  png_set_interlace_handling(png);
  return form;
}

// Reads the image into out; the only objects in this frame are trivially destructible.
bool DecodeFrame(const PngSource* sourceIn, PngOutput* out) {
  PngSource source = *sourceIn;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngErrorCallback, PngWarningCallback);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  // Checks of embedded colour profiles that 1.6 adds warn about many good files.
  png_set_option(png, PNG_SKIP_sRGB_CHECK_PROFILE, PNG_OPTION_ON);
  png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
  png_set_read_fn(png, &source, PngReadCallback);
  png_read_info(png, info);

  png_uint_32 width = 0, height = 0;
  int depth = 0, colourType = 0;
  if (!png_get_IHDR(png, info, &width, &height, &depth, &colourType, nullptr, nullptr, nullptr)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  const PngForm form = ChooseForm(png, info, depth, colourType);
  png_read_update_info(png, info);

  png_colorp plte = nullptr;
  int plteCount = 0;
  if (form.palette && !png_get_PLTE(png, info, &plte, &plteCount)) png_error(png, "missing PLTE");
  const uint32_t entries = form.palette ? static_cast<uint32_t>(plteCount) : static_cast<uint32_t>(form.greyEntries);
  out->dib = PackedDib::Make(static_cast<int32_t>(width), static_cast<int32_t>(height), form.bpp, entries);
  if (!out->dib) png_error(png, "image too large");
  // The rows libpng writes after its transforms must be the ones the block was sized for.
  if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * static_cast<size_t>(form.bpp / 8))
    png_error(png, "unexpected row size");

  PackedDib& dib = *out->dib;
  RgbQuad* table = dib.ColourTable();
  for (uint32_t i = 0; i < entries; ++i) {
    if (form.palette) {
      table[i] = {plte[i].blue, plte[i].green, plte[i].red, 0};
    } else {
      const auto grey = static_cast<uint8_t>(i * 255 / (entries - 1));
      table[i] = {grey, grey, grey, 0};
    }
  }
  BitmapInfoHeader h = dib.Header();
  h.clrUsed = form.palette || form.greyEntries ? entries : 0;
  dib.SetHeader(h);

  out->rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) out->rows[y] = dib.TopRow(static_cast<int32_t>(y));
  png_read_image(png, out->rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// What the direct frame fills (outside the frame that calls setjmp, as PngOutput).
struct PngDirect {
  Dib* target = nullptr;
  bool created = false;
  std::vector<png_bytep> rows;
};

// Decodes an RGB, RGB with a transparent colour, RGBA or grey with alpha file straight into the
// 32-bit rows of target, as DecodePngDib and the 32-bit conversion would leave them: blue, green,
// red and T, where T is 0 without alpha and 255 - alpha with it.
bool DecodeDirectFrame(const PngSource* sourceIn, PngDirect* out) {
  PngSource source = *sourceIn;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngErrorCallback, PngWarningCallback);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_option(png, PNG_SKIP_sRGB_CHECK_PROFILE, PNG_OPTION_ON);
  png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
  png_set_read_fn(png, &source, PngReadCallback);
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colourType = 0;
  if (!png_get_IHDR(png, info, &width, &height, &depth, &colourType, nullptr, nullptr, nullptr)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  const PngForm form = ChooseForm(png, info, depth, colourType);
  if (form.bpp == 24) {
    png_set_filler(png, 0, PNG_FILLER_AFTER);
  } else if (form.bpp == 32) {
    png_set_invert_alpha(png);
  } else {
    png_error(png, "unexpected colour type");
  }
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) png_error(png, "unexpected row size");
  // Every byte of the 32-bit rows is written below: no need to clear them first.
  if (!out->target->CreateUncleared(static_cast<int32_t>(width), static_cast<int32_t>(height)))
    png_error(png, "image too large");
  out->created = true;
  out->rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) out->rows[y] = out->target->PixelAddress(0, static_cast<int32_t>(y));
  png_read_image(png, out->rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

int DecodePngInto32(const void* bytes, size_t size, Dib& target) {
  if (!bytes || size < 26 || target.DepthRequested() != 32) return -1;
  // The colour type from the header: palette and grey images take the packed route.
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const auto* p = static_cast<const uint8_t*>(bytes);
  if (std::memcmp(p, kSignature, 8) != 0 || std::memcmp(p + 12, "IHDR", 4) != 0) return -1;
  const uint8_t colourType = p[25];
  if (colourType != PNG_COLOR_TYPE_RGB && colourType != PNG_COLOR_TYPE_RGB_ALPHA &&
      colourType != PNG_COLOR_TYPE_GRAY_ALPHA)
    return -1;
  const PngSource source{p, size};
  PngDirect out;
  out.target = &target;
  if (DecodeDirectFrame(&source, &out)) return 1;
  // No half-decoded picture is left to draw.
  if (out.created) target.Create(1, 1);
  return 0;
}

std::optional<PackedDib> DecodePngDib(const void* bytes, size_t size) {
  if (!bytes) return std::nullopt;
  const PngSource source{static_cast<const uint8_t*>(bytes), size};
  PngOutput out;
  if (!DecodeFrame(&source, &out)) return std::nullopt;
  return std::move(out.dib);
}

std::optional<PackedDib> LoadPngArchive(Archive* archive, std::string_view name) {
  const std::vector<uint8_t> bytes = ArchiveLoad(archive, name);
  return DecodePngDib(bytes.data(), bytes.size());
}
