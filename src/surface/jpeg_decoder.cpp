// JPEG files into 24-bit packed DIBs over libjpeg-turbo.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "base/debug.h"
#include "surface/dib.h"
#include "surface/image_decoders.h"

namespace {

// Progressive files can hold any number of scans; more than this is a hostile file, not a picture.
constexpr int kMaxScans = 500;
// Working memory the library may take for one picture.
constexpr long kMaxWorkingMemory = 256L << 20;

struct JpegError {
  jpeg_error_mgr manager;
  jmp_buf jump;
};

void JpegOutputMessage(j_common_ptr cinfo) {
  char text[JMSG_LENGTH_MAX];
  cinfo->err->format_message(cinfo, text);
  DebugPrintf("JPEG: %s\n", text);
}

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
  cinfo->err->output_message(cinfo);
  longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

void JpegProgress(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->progressive_mode && d->input_scan_number > kMaxScans) {
    cinfo->err->msg_code = JERR_BAD_SCAN_SCRIPT;
    cinfo->err->error_exit(cinfo);
  }
}

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

void JpegInitSource(j_decompress_ptr) {}
void JpegTermSource(j_decompress_ptr) {}

// The whole block was handed over at the start; asked for more, the file is truncated: end it.
boolean JpegFillInputBuffer(j_decompress_ptr cinfo) {
  WARNMS(cinfo, JWRN_JPEG_EOF);
  cinfo->src->next_input_byte = kEndOfImage;
  cinfo->src->bytes_in_buffer = sizeof kEndOfImage;
  return TRUE;
}

void JpegSkipInputData(j_decompress_ptr cinfo, long n) {
  if (n <= 0) return;
  jpeg_source_mgr* src = cinfo->src;
  while (static_cast<size_t>(n) > src->bytes_in_buffer) {
    n -= static_cast<long>(src->bytes_in_buffer);
    JpegFillInputBuffer(cinfo);
  }
  src->next_input_byte += n;
  src->bytes_in_buffer -= static_cast<size_t>(n);
}

uint8_t Scale(unsigned a, unsigned b) { return static_cast<uint8_t>((a * b + 127) / 255); }

// Each colour is what is left of white under its ink and the black ink.
void CmykToBgr(const uint8_t* inks, uint8_t* out, JDIMENSION width, bool inverted) {
  const unsigned flip = inverted ? 0 : 255;
  for (JDIMENSION x = 0; x < width; ++x, inks += 4, out += 3) {
    const unsigned k = inks[3] ^ flip;
    out[0] = Scale(inks[2] ^ flip, k);
    out[1] = Scale(inks[1] ^ flip, k);
    out[2] = Scale(inks[0] ^ flip, k);
  }
}

// The same into 32-bit pixels, T 0 (opaque).
[[gnu::noinline]] void CmykToBgr0(const uint8_t* inks, uint8_t* out, JDIMENSION width, bool inverted) {
  const unsigned flip = inverted ? 0 : 255;
  for (JDIMENSION x = 0; x < width; ++x, inks += 4, out += 4) {
    const unsigned k = inks[3] ^ flip;
    out[0] = Scale(inks[2] ^ flip, k);
    out[1] = Scale(inks[1] ^ flip, k);
    out[2] = Scale(inks[0] ^ flip, k);
    out[3] = 0;
  }
}

// The library's BGRX rows carry 0xFF in the fourth byte, which is transparent for us: copied from
// the row buffer into the picture with T 0. Kept out of the decoding frame: the compiler does not
// vectorize a loop in a function that calls setjmp.
[[gnu::noinline]] void CopyClearT(const uint8_t* from, uint8_t* row, JDIMENSION width) {
  size_t x = 0;
#if defined(__SSE2__)
  const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
  for (; x + 4 <= width; x += 4) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 4 * x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 4 * x), _mm_and_si128(p, colour));
  }
#endif
  for (; x < width; ++x) {
    std::memcpy(row + 4 * x, from + 4 * x, 3);
    row[4 * x + 3] = 0;
  }
}

struct JpegOutput {
  std::optional<PackedDib> dib;
  Dib* target = nullptr;  // decode straight into this 32-bit bitmap instead
};

// Decodes into out; the frame that calls setjmp holds only trivially destructible objects.
bool DecodeFrame(const uint8_t* bytes, size_t size, JpegOutput* out) {
  jpeg_decompress_struct cinfo;
  JpegError error;
  jpeg_progress_mgr progress;
  jpeg_source_mgr source;
  cinfo.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JpegErrorExit;
  error.manager.output_message = JpegOutputMessage;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.mem->max_memory_to_use = kMaxWorkingMemory;
  progress.progress_monitor = JpegProgress;
  cinfo.progress = &progress;

  source.next_input_byte = bytes;
  source.bytes_in_buffer = size;
  source.init_source = JpegInitSource;
  source.fill_input_buffer = JpegFillInputBuffer;
  source.skip_input_data = JpegSkipInputData;
  source.resync_to_restart = jpeg_resync_to_restart;
  source.term_source = JpegTermSource;
  cinfo.src = &source;

  jpeg_read_header(&cinfo, TRUE);
  if (!ImageFits(cinfo.image_width, cinfo.image_height, 24)) ERREXIT(&cinfo, JERR_IMAGE_TOO_BIG);
  // The library turns YCCK into CMYK but CMYK into nothing else: those rows are converted here.
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  // Blue, green, red straight from the library for every other colour space (grey too), with a
  // fourth byte when the rows are the 32-bit picture's.
  Dib* const target = out->target;
  cinfo.out_color_space = cmyk ? JCS_CMYK : target ? JCS_EXT_BGRX : JCS_EXT_BGR;
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_components != (cmyk || target ? 4 : 3) || cinfo.output_width != cinfo.image_width ||
      cinfo.output_height != cinfo.image_height)
    ERREXIT(&cinfo, JERR_CONVERSION_NOTIMPL);
  // Adobe's files (the only ones that mark themselves) hold the inks inverted: 255 is no ink.
  const bool inverted = cinfo.saw_Adobe_marker;
  if (target) {
    // Every byte of the rows is written below: no need to clear them first.
    if (!target->CreateUncleared(static_cast<int32_t>(cinfo.output_width), static_cast<int32_t>(cinfo.output_height)))
      ERREXIT(&cinfo, JERR_OUT_OF_MEMORY);
    // One row at a time through a buffer that stays in cache, then into the picture's row. The
    // buffer sits off a 32-byte boundary: the library writes aligned rows with stores that bypass
    // the cache, which the second pass would then read back from memory.
    JSAMPARRAY buffer =
        (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, cinfo.output_width * 4 + 64, 1);
    const auto base = reinterpret_cast<uintptr_t>(buffer[0]);
    JSAMPROW rowBuffer = buffer[0] + (16 + 32 - base % 32) % 32;
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = target->PixelAddress(0, static_cast<int32_t>(cinfo.output_scanline));
      jpeg_read_scanlines(&cinfo, &rowBuffer, 1);
      if (cmyk)
        CmykToBgr0(rowBuffer, row, cinfo.output_width, inverted);
      else
        CopyClearT(rowBuffer, row, cinfo.output_width);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
  }

  out->dib =
      PackedDib::Make(static_cast<int32_t>(cinfo.output_width), static_cast<int32_t>(cinfo.output_height), 24, 0);
  if (!out->dib) ERREXIT(&cinfo, JERR_OUT_OF_MEMORY);
  PackedDib& dib = *out->dib;
  // From the image pool, so a jump out of the library frees it with the decompressor.
  JSAMPARRAY inks =
      cmyk ? (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, cinfo.output_width * 4, 1)
           : nullptr;
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = dib.TopRow(static_cast<int32_t>(cinfo.output_scanline));
    // The source never suspends, so each call gives one row.
    jpeg_read_scanlines(&cinfo, cmyk ? inks : &row, 1);
    if (cmyk) CmykToBgr(inks[0], row, cinfo.output_width, inverted);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);

  BitmapInfoHeader h = dib.Header();
  h.sizeImage = static_cast<uint32_t>(dib.Stride() * static_cast<size_t>(dib.Height()));
  dib.SetHeader(h);
  return true;
}

}  // namespace

std::optional<PackedDib> DecodeJpegDib(const void* bytes, size_t size) {
  if (!bytes) return std::nullopt;
  JpegOutput out;
  if (!DecodeFrame(static_cast<const uint8_t*>(bytes), size, &out)) return std::nullopt;
  return std::move(out.dib);
}

int DecodeJpegInto32(const void* bytes, size_t size, Dib& target) {
  if (!bytes || target.DepthRequested() != 32) return 0;
  JpegOutput out;
  out.target = &target;
  if (DecodeFrame(static_cast<const uint8_t*>(bytes), size, &out)) return 1;
  // No half-decoded picture is left to draw.
  if (target.GetBpp() != 0) target.Create(1, 1);
  return 0;
}
