// Each format decoded into a 32-bit surface by our loaders (Ours) and by the library's simplest
// whole-picture API into a 32-bit buffer (Peer). The ratio Ours / Peer is the wrappers' overhead.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "surface/image_decoders.h"
#include "surface/image_fixtures.h"
#include "surface/surface.h"

namespace {

// One synthetic 800 by 600 RGB picture is encoded in memory as PNG, JPEG, TIFF, BMP and HBM, and
// the benchmarks decode those bytes again and again. Each encoded file is built on the first call
// of its accessor and kept in a function-local static, so both decoders of a format read identical
// input. Surfaces and plain output buffers are mostly created before the timed loop and reused;
// PeerBmp is the exception, as SDL allocates its surfaces on every pass.
constexpr int kW = 800, kH = 600;

// A picture with smooth gradients and some detail, as a photograph-like background would have.
ByteVec Rgb() {
  ByteVec p(static_cast<size_t>(kW * kH * 3));
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      uint8_t* q = &p[static_cast<size_t>((y * kW + x) * 3)];
      // Scales the column to 0..254: x 400 gives 127 and x 799 gives 254.
      q[0] = static_cast<uint8_t>(x * 255 / kW);
      q[1] = static_cast<uint8_t>(y * 255 / kH);
      // The XOR changes from pixel to pixel and repeats every 256: x 5, y 3 gives 6.
      q[2] = static_cast<uint8_t>((x ^ y) & 0xFF);
    }
  return p;
}

const ByteVec& PngFile() {
  // The lambda runs once; later calls return the same vector, so pointers into it stay valid for
  // the whole program.
  static const ByteVec file = [] {
    const ByteVec rgb = Rgb();
    PngSpec s;
    s.width = kW;
    s.height = kH;
    s.colourType = PNG_COLOR_TYPE_RGB;
    // Cuts the packed picture into rows of 2400 bytes: row 1 is bytes 2400 to 4799.
    for (int y = 0; y < kH; ++y) s.rows.emplace_back(rgb.begin() + y * kW * 3, rgb.begin() + (y + 1) * kW * 3);
    return EncodePng(s);
  }();
  return file;
}
const ByteVec& JpegFile() {
  static const ByteVec file = [] {
    JpegSpec s;
    s.width = kW;
    s.height = kH;
    s.pixels = Rgb();
    return EncodeJpeg(s);
  }();
  return file;
}
const ByteVec& TiffFile() {
  static const ByteVec file = [] {
    TiffSpec s;
    s.width = kW;
    s.height = kH;
    // 600 rows make 38 strips, the last with only 8 rows.
    s.rowsPerStrip = 16;
    s.compression = COMPRESSION_LZW;
    s.pixels = Rgb();
    return EncodeTiff(s);
  }();
  return file;
}
const ByteVec& BmpFile() {
  static const ByteVec file = [] {
    const ByteVec rgb = Rgb();
    BmpSpec s;
    s.width = kW;
    s.height = kH;
    s.rows = rgb;  // 2400-byte rows need no padding
    return EncodeBmp(s);
  }();
  return file;
}
const ByteVec& HbmFile() {
  static const ByteVec file = [] {
    const ByteVec rgb = Rgb();
    ByteVec rows(static_cast<size_t>(kW * kH * 2));
    for (size_t i = 0; i < static_cast<size_t>(kW * kH); ++i) {
      // Drops each channel to 5 bits, with red on top: 255, 128, 8 becomes 31, 16, 1, which packs
      // to 0x7E01. The two lines below store it low byte first, as 01 7E.
      const uint16_t v =
          static_cast<uint16_t>(((rgb[i * 3] >> 3) << 10) | ((rgb[i * 3 + 1] >> 3) << 5) | (rgb[i * 3 + 2] >> 3));
      rows[i * 2] = static_cast<uint8_t>(v);
      rows[i * 2 + 1] = static_cast<uint8_t>(v >> 8);
    }
    return EncodeHbm({kW, kH, 0x10, rows});
  }();
  return file;
}

// Times a two-step load: decode builds a new bitmap on every pass, and LoadBitmap then brings it
// into the one reused surface. The decoder is a template parameter, so any function taking a
// pointer and a size fits.
template <typename Decode>
void Ours(benchmark::State& state, const ByteVec& file, Decode decode) {
  Surface* surface = CreateSurface(32);
  for (auto _ : state) {
    const auto dib = decode(file.data(), file.size());
    benchmark::DoNotOptimize(surface->LoadBitmap(*dib));
  }
  surface->Release();
}

// The game's PNG path (LoadImageByName through the surface's file loader): an RGB file goes straight
// into the 32-bit surface.
void OursPng(benchmark::State& state) {
  Surface* surface = CreateSurface(32);
  for (auto _ : state) benchmark::DoNotOptimize(DecodePngInto32(PngFile().data(), PngFile().size(), *surface));
  surface->Release();
}
// The game's JPEG path (DecodeJpegSurface): straight into the 32-bit surface.
void OursJpeg(benchmark::State& state) {
  Surface* surface = CreateSurface(32);
  for (auto _ : state) benchmark::DoNotOptimize(DecodeJpegInto32(JpegFile().data(), JpegFile().size(), *surface));
  surface->Release();
}
void OursTiff(benchmark::State& state) { Ours(state, TiffFile(), DecodeTiffDib); }
void OursBmp(benchmark::State& state) {
  Surface* surface = CreateSurface(32);
  for (auto _ : state) benchmark::DoNotOptimize(surface->LoadBmp(BmpFile().data(), BmpFile().size()));
  surface->Release();
}
void OursHbm(benchmark::State& state) {
  Surface* surface = CreateSurface(16);  // the format is 16-bit; its peer inflates the same rows
  for (auto _ : state) benchmark::DoNotOptimize(surface->LoadHbm(HbmFile().data(), HbmFile().size()));
  surface->Release();
}

void PeerPng(benchmark::State& state) {
  std::vector<uint8_t> out(static_cast<size_t>(kW * kH * 4));
  for (auto _ : state) {
    // The simplified libpng API requires a zeroed struct with its version set before the first
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, PngFile().data(), PngFile().size());
    // Must follow the begin call, which fills in the file's own format; setting it earlier would
    // be overwritten. A row stride of 0 below means tightly packed rows.
    image.format = PNG_FORMAT_BGRA;
    png_image_finish_read(&image, nullptr, out.data(), 0, nullptr);
    benchmark::DoNotOptimize(out.data());
  }
}
void PeerJpeg(benchmark::State& state) {
  std::vector<uint8_t> out(static_cast<size_t>(kW * kH * 4));
  for (auto _ : state) {
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    // The error handler has to be in place before jpeg_create_decompress, which may already report
    // through it. The standard one ends the process on a fatal error.
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, JpegFile().data(), JpegFile().size());
    jpeg_read_header(&d, TRUE);
    // jpeg_read_header sets a default output colour space, so this override belongs between it and
    // jpeg_start_decompress.
    d.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&d);
    while (d.output_scanline < d.output_height) {
      JSAMPROW row = out.data() + static_cast<size_t>(d.output_scanline) * kW * 4;
      jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    benchmark::DoNotOptimize(out.data());
  }
}
void PeerTiff(benchmark::State& state) {
  // The TIFF is read from a real file, so opening and reading it are part of every timed pass. dir
  // stays in scope for the whole loop.
  TempDir dir;
  const std::string path = dir.Write("p.tif", std::string(TiffFile().begin(), TiffFile().end()));
  std::vector<uint32_t> out(static_cast<size_t>(kW * kH));
  for (auto _ : state) {
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    TIFFReadRGBAImage(tif, kW, kH, out.data(), 1);
    TIFFClose(tif);
    benchmark::DoNotOptimize(out.data());
  }
}
void PeerBmp(benchmark::State& state) {
  for (auto _ : state) {
    // The last argument, 1, makes SDL close the memory stream itself.
    SDL_Surface* s = SDL_LoadBMP_RW(SDL_RWFromConstMem(BmpFile().data(), static_cast<int>(BmpFile().size())), 1);
    // The conversion yields a second surface, so both must be freed on each pass.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    benchmark::DoNotOptimize(c->pixels);
    SDL_FreeSurface(c);
    SDL_FreeSurface(s);
  }
}
void PeerHbm(benchmark::State& state) {
  std::vector<uint8_t> out(static_cast<size_t>(kW * kH * 2));
  for (auto _ : state) {
    // Reset on every pass because uncompress takes the capacity in size and overwrites it with the
    // length produced.
    uLongf size = static_cast<uLongf>(out.size());
    // The compressed rows start after 20 bytes of header.
    uncompress(out.data(), &size, HbmFile().data() + 20, static_cast<uLong>(HbmFile().size() - 20));
    benchmark::DoNotOptimize(out.data());
  }
}

}  // namespace

// Each format's two benchmarks are registered next to each other, so their results appear as
// neighbouring rows.
BENCHMARK(OursPng)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerPng)->Unit(benchmark::kMillisecond);
BENCHMARK(OursJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(OursTiff)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerTiff)->Unit(benchmark::kMillisecond);
BENCHMARK(OursBmp)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerBmp)->Unit(benchmark::kMillisecond);
BENCHMARK(OursHbm)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerHbm)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
