// fuzz_seeds SOURCE_DIR OUT_DIR: writes the fuzz targets' seed corpora, OUT_DIR/<target>/<seed>, from
// the tests' own encoders and the demo's scenario. Small valid inputs of each form the readers
// take; the fuzzers mutate from there. tests/fuzz/seeds holds its output.
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archive/archive_writer.h"
#include "game/global_save.h"
#include "game/save_slot_format.h"
#include "sound/ogg_encode.h"
#include "sound/wave_encode.h"
#include "support/test_support.h"
#include "surface/image_fixtures.h"

namespace {
namespace fs = std::filesystem;

// Set by main before any seed is made, since Put builds its paths from it.
fs::path outRoot;
int written = 0;

// Writes one seed as outRoot/target/name, creating the folder when needed and replacing a file of
// the same name. Failure throws, which ends the whole run in main's handler. The other two
// overloads end up here, so written counts each seed once.
void Put(const std::string& target, const std::string& name, const void* data, size_t size) {
  const fs::path folder = outRoot / target;
  fs::create_directories(folder);
  std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) throw std::runtime_error("cannot write " + (folder / name).string());
  ++written;
}
void Put(const std::string& target, const std::string& name, const ByteVec& bytes) {
  Put(target, name, bytes.data(), bytes.size());
}
void Put(const std::string& target, const std::string& name, const std::string& bytes) {
  Put(target, name, bytes.data(), bytes.size());
}

// Reads in binary mode so that line ends and bytes outside ASCII reach the seed unchanged.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A few pixels of bytes that differ, components bytes a pixel, rows packed.
ByteVec Pixels(int width, int height, int components, int seed = 0) {
  ByteVec p(static_cast<size_t>(width * height * components));
  // 37 is odd, so the values repeat only after 256 bytes: with seed 0 they run 5, 42, 79, 116, and
  // the eighth wraps from 264 to 8.
  for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i * 37 + seed * 11 + 5);
  return p;
}

// Cuts one Pixels run into rows, so the rows differ from each other: 3 x 2 at 3 bytes gives bytes
// 0 to 8 and 9 to 17.
std::vector<ByteVec> Rows(int width, int height, int bytesPerPixel) {
  std::vector<ByteVec> rows;
  const ByteVec p = Pixels(width, height, bytesPerPixel);
  const size_t stride = static_cast<size_t>(width * bytesPerPixel);
  for (int y = 0; y < height; ++y)
    rows.emplace_back(p.begin() + static_cast<ptrdiff_t>(y * stride),
                      p.begin() + static_cast<ptrdiff_t>((y + 1) * stride));
  return rows;
}

// Builds one archive per form. The nested list brings in folders and an entry of no bytes.
void ArchiveSeeds() {
  const std::vector<std::pair<std::string, std::string>> nested = {
      {"a.bin", "abcabcabcabcabc"}, {"bg/x.png", "picture"}, {"bg/sub/deep.txt", "text\r\n"}, {"empty", ""}};
  const std::vector<std::pair<std::string, std::string>> flat = {{"a.bin", "abcabcabcabc"}, {"x.txt", "text\r\n"}};
  struct Form {
    const char* name;
    ArchiveWriterOptions options;
  } forms[] = {{"v3.saf", {3, false, true}},
               {"v4.saf", {4, false, true}},
               {"v5_scrambled.saf", {5, true, true}},
               {"v6_stored.saf", {6, false, false}},
               {"v6_scrambled.saf", {6, true, true}}};
  for (const Form& f : forms) {
    ArchiveWriter writer(f.options);
    std::string error;
    // Version 3 gets the flat list, whose names have no folders; the other versions get the nested
    // one.
    for (const auto& [path, data] : f.options.version == 3 ? flat : nested)
      if (!writer.AddFile(path, ByteVec(data.begin(), data.end()), &error)) throw std::runtime_error(error);
    const auto image = writer.Build(&error);
    if (!image) throw std::runtime_error(error);
    Put("archive_fuzz", f.name, *image);
  }
}

void ScriptSeeds(const fs::path& source) {
  Put("script_fuzz", "demo.txt", Sjis(ReadFile(source / "demo/script/_start.txt")));
  // A single script holding many commands side by side, several in more than one form, such as
  // .GRP with one and two arguments or .PJP with the number on either side, gives the fuzzer each
  // spelling to mutate.
  Put("script_fuzz", "every_command.txt",
      Sjis(u8"あ\n.SEL 1 はい\n.RMS て\n.CLM く\n.GRP b\n.GRP b c\n.CHR c\n.CHL c\n.LGR l\n.WAV w\n"
           u8".VOI v\n@v\n.S1A a\n.S1B b\n.S1M\n.S2A a\n.S2B b\n.S2M\n.FLS 3\n.JMP l\n.RJP r\n"
           u8".PJP x = y l\n.PJP x < 5 l\n.PJP 5 > y l\n.PST v = 1\n.PST v + 2\n.PST v - 3\n"
           u8".RSP q\n.RST a\n.RSX B\n.SFS s\n.DGR d\n.DON f\n.DOF\n.TOF\n.IVG 7\n.SSL s\n"
           u8".END e\n.END1 e\n.END2 e\n.END\n.END1\n.END2\n.SED\n.LAB n\n"));
  // Mixes what every_command.txt lacks: CRLF line ends, comments, full-width leading characters
  // and runs of blank lines.
  Put("script_fuzz", "pages.txt",
      Sjis(u8"// 注釈\r\n　一行目\r\n＃続き\r\n\r\n.LAB L1\r\n二ページ目\r\n 続き\r\n\r\n\r\n.JMP L1 // 戻る\r\n"));
  Put("branch_table_fuzz", "demo.txt", Sjis(ReadFile(source / "demo/script/iv.txt")));
  std::string table;
  // The twenty default lines D0 to D19 match the labels branch_table_fuzz compiles, and that
  // target traps if a table it loaded has any other number of defaults.
  for (int i = 0; i < 20; ++i) table += "D" + std::to_string(i) + "\r\n";
  // The target declares X as 3 and Y as -7, so all four conditions hold. Block #0003 has no
  // conditions and writes its key with leading zeros. A, B and C are labels in the target's
  // script.
  table += "#1\r\nA\r\nX >= 3\r\nY == -7\r\n#2\r\nB\r\nX <> Y\r\nY < 0\r\n#0003\r\nC\r\n";
  Put("branch_table_fuzz", "conditions.txt", table);
}

// Each spec starts as a copy of rgb, so only the fields set after the copy differ; rows must be
// replaced whenever the bytes per pixel or the size change.
void PngSeeds() {
  PngSpec rgb;
  rgb.width = 3;
  rgb.height = 2;
  rgb.colourType = PNG_COLOR_TYPE_RGB;
  rgb.rows = Rows(3, 2, 3);
  Put("image_png_fuzz", "rgb.png", EncodePng(rgb));
  PngSpec interlaced = rgb;
  // At 9 x 9 each of the seven interlace passes holds pixels; at 3 x 2 some would be empty.
  interlaced.width = interlaced.height = 9;
  interlaced.rows = Rows(9, 9, 3);
  interlaced.interlaced = true;
  Put("image_png_fuzz", "rgb_interlaced.png", EncodePng(interlaced));
  PngSpec rgba = rgb;
  rgba.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
  rgba.rows = Rows(3, 2, 4);
  Put("image_png_fuzz", "rgba.png", EncodePng(rgba));
  PngSpec grey16 = rgb;
  grey16.colourType = PNG_COLOR_TYPE_GRAY;
  grey16.depth = 16;
  // Two bytes a pixel, as in grey_alpha.png below: the same bytes are one 16-bit sample here and a
  // grey and alpha pair there.
  grey16.rows = Rows(3, 2, 2);
  Put("image_png_fuzz", "grey16.png", EncodePng(grey16));
  PngSpec greyAlpha = rgb;
  greyAlpha.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
  greyAlpha.rows = Rows(3, 2, 2);
  Put("image_png_fuzz", "grey_alpha.png", EncodePng(greyAlpha));
  PngSpec grey2 = rgb;
  grey2.colourType = PNG_COLOR_TYPE_GRAY;
  grey2.depth = 2;
  // Two bits a pixel from the high end: 0x1B begins 0, 1, 2 and 0xE4 begins 3, 2, 1, the last two
  // bits of each byte being unused. The transparent grey 1 thus occurs once in each row.
  grey2.rows = {{0x1B}, {0xE4}};
  grey2.trnsColour = true;
  grey2.trnsGrey = 1;
  Put("image_png_fuzz", "grey2_trns.png", EncodePng(grey2));
  PngSpec palette = rgb;
  palette.colourType = PNG_COLOR_TYPE_PALETTE;
  palette.depth = 4;
  // Four bits a pixel: indexes 0, 1, 2 and then 1, 2, 0, with the final half byte of each row
  // unused.
  palette.rows = {{0x01, 0x20}, {0x12, 0x00}};
  palette.palette = {{10, 20, 30, 0}, {200, 100, 0, 0}, {0, 255, 0, 0}};
  // Two alphas for three colours: entry 2 has none and counts as opaque under the PNG rules.
  palette.trnsAlpha = {255, 128};
  Put("image_png_fuzz", "palette4_trns.png", EncodePng(palette));
}

void JpegSeeds() {
  // The sizes 9 x 7 and 17 x 9 are not multiples of the 8-pixel block, so those pictures end in
  // partly used blocks. The two four-component forms differ only in ycck.
  struct Form {
    const char* name;
    int width, height, components;
    bool progressive, ycck;
  } forms[] = {{"rgb.jpg", 8, 8, 3, false, false},
               {"grey.jpg", 9, 7, 1, false, false},
               {"progressive.jpg", 17, 9, 3, true, false},
               {"cmyk.jpg", 8, 8, 4, false, false},
               {"ycck.jpg", 8, 8, 4, false, true}};
  for (const Form& f : forms) {
    JpegSpec spec;
    spec.width = f.width;
    spec.height = f.height;
    spec.components = f.components;
    spec.progressive = f.progressive;
    spec.ycck = f.ycck;
    spec.quality = 75;
    spec.pixels = Pixels(f.width, f.height, f.components);
    Put("image_jpeg_fuzz", f.name, EncodeJpeg(spec));
  }
}

void TiffSeeds() {
  TiffSpec rgb;
  rgb.width = 3;
  rgb.height = 2;
  rgb.pixels = Pixels(3, 2, 3);
  Put("image_tiff_fuzz", "rgb.tif", EncodeTiff(rgb));
  TiffSpec lzw = rgb;
  lzw.compression = COMPRESSION_LZW;
  // One row per strip makes two strips of this two-row picture.
  lzw.rowsPerStrip = 1;
  Put("image_tiff_fuzz", "rgb_lzw_strips.tif", EncodeTiff(lzw));
  TiffSpec rgba = rgb;
  rgba.samples = 4;
  rgba.unassociatedAlpha = true;
  rgba.compression = COMPRESSION_ADOBE_DEFLATE;
  rgba.pixels = Pixels(3, 2, 4);
  Put("image_tiff_fuzz", "rgba_deflate.tif", EncodeTiff(rgba));
  TiffSpec grey = rgb;
  grey.samples = 1;
  grey.photometric = PHOTOMETRIC_MINISBLACK;
  grey.pixels = Pixels(3, 2, 1);
  Put("image_tiff_fuzz", "grey.tif", EncodeTiff(grey));
  // Copied from grey, so it keeps one sample a pixel.
  TiffSpec palette = grey;
  palette.photometric = PHOTOMETRIC_PALETTE;
  palette.bitsPerSample = 4;
  // Each row is two bytes: indexes 0, 1, 2 and then 2, 3, 1.
  palette.pixels = {0x01, 0x20, 0x23, 0x10};
  // A 4-bit index needs a colour map of 16 entries. The map's values are 16 bits wide: red climbs
  // from 0 to 61440, green falls from 65535 to 4095, and blue stays at 240 or below.
  for (int i = 0; i < 16; ++i) {
    palette.red.push_back(static_cast<uint16_t>(i * 4096));
    palette.green.push_back(static_cast<uint16_t>(65535 - i * 4096));
    palette.blue.push_back(static_cast<uint16_t>(i * 16));
  }
  Put("image_tiff_fuzz", "palette4.tif", EncodeTiff(palette));
  TiffSpec planes = rgb;
  planes.separatePlanes = true;
  Put("image_tiff_fuzz", "rgb_planes.tif", EncodeTiff(planes));
  TiffSpec tiled = rgb;
  // TIFF tile sides are multiples of 16, so a 20 x 3 picture leaves its last tiles partly padding.
  tiled.width = 20;
  tiled.height = 3;
  tiled.tiled = true;
  tiled.pixels = Pixels(20, 3, 3);
  Put("image_tiff_fuzz", "rgb_tiled.tif", EncodeTiff(tiled));
}

void BmpSeeds() {
  BmpSpec rgb;  // 3 x 2, rows padded to 12 bytes
  rgb.width = 3;
  rgb.height = 2;
  rgb.rows = Pixels(12, 2, 1);
  Put("image_bmp_fuzz", "rgb24.bmp", EncodeBmp(rgb));
  BmpSpec topDown = rgb;
  // A negative height marks rows stored from the top down; the pixel bytes stay those of
  // rgb24.bmp.
  topDown.height = -2;
  Put("image_bmp_fuzz", "rgb24_top_down.bmp", EncodeBmp(topDown));
  BmpSpec palette = rgb;
  palette.bpp = 8;
  palette.palette = {{1, 2, 3, 0}, {200, 100, 50, 0}, {0, 0, 255, 0}};
  palette.clrUsed = 3;
  // One byte a pixel and one of padding: indexes 0, 1, 2 and then 2, 1, 0. All stay below the
  // three colours that clrUsed declares.
  palette.rows = {0, 1, 2, 0, 2, 1, 0, 0};
  Put("image_bmp_fuzz", "palette8.bmp", EncodeBmp(palette));
  BmpSpec four = palette;
  four.bpp = 4;
  // Two pixels a byte, high half first, padded to four bytes: 0, 1, 2 and then 1, 2, 0. The
  // three-colour palette is inherited.
  four.rows = {0x01, 0x20, 0, 0, 0x12, 0x00, 0, 0};
  Put("image_bmp_fuzz", "palette4.bmp", EncodeBmp(four));
  BmpSpec masks = rgb;
  masks.bpp = 16;
  masks.compression = 3;  // bit fields
  masks.masks = {0xF800, 0x07E0, 0x001F};
  // Three 2-byte pixels take 6 bytes, padded to 8. The masks above split each into 5, 6 and 5
  // bits.
  masks.rows = Pixels(8, 2, 1);
  Put("image_bmp_fuzz", "rgb565_fields.bmp", EncodeBmp(masks));
  BmpSpec v4 = rgb;
  v4.bpp = 32;
  // 108 bytes is the version 4 header, which has room for the fourth mask, alpha. Three 4-byte
  // pixels fill 12 bytes, so these rows need no padding.
  v4.headerSize = 108;
  v4.compression = 3;
  v4.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
  v4.rows = Pixels(12, 2, 1);
  Put("image_bmp_fuzz", "argb32_v4.bmp", EncodeBmp(v4));
}

void HbmSeeds() {
  HbmSpec plain;  // 3 x 2: rows of 8 bytes
  plain.width = 3;
  plain.height = 2;
  plain.rows = Pixels(8, 2, 1);
  Put("image_hbm_fuzz", "plain.hbm", EncodeHbm(plain));
  HbmSpec packed = plain;
  packed.flags = 0x10;
  Put("image_hbm_fuzz", "deflated.hbm", EncodeHbm(packed));
  HbmSpec bottomUp = plain;
  // Keeps the 0x10 of the seed before and adds 0x20; the rows handed to the encoder are unchanged.
  bottomUp.flags = 0x30;
  Put("image_hbm_fuzz", "deflated_bottom_up.hbm", EncodeHbm(bottomUp));
}

// The target loops only on inputs of odd length, so the encoded size decides which way a seed is
// first played.
void OggSeeds() {
  Put("ogg_fuzz", "mono.ogg", EncodeOgg(TonePcm(1, 8000, 800), 1, 8000));
  Put("ogg_fuzz", "stereo.ogg", EncodeOgg(TonePcm(2, 11025, 1500, 3), 2, 11025, 7));
}

void WaveSeeds() {
  Put("wave_fuzz", "stereo16.wav", EncodeWave(TonePcm(2, 22050, 64), 2, 22050));
  // 51 one-byte samples give a data chunk of odd length, the case where RIFF calls for a pad byte.
  Put("wave_fuzz", "mono8.wav", EncodeWave8(std::vector<uint8_t>(Pixels(51, 1, 1)), 1, 11025));
  // A list chunk of odd size before the data, and a 14-byte format record without the bits.
  std::string samples;
  // Samples are copied as they lie in memory, which matches WAV's byte order on a little-endian
  // host.
  for (int16_t v : TonePcm(1, 8000, 20)) samples.append(reinterpret_cast<const char*>(&v), 2);
  Put("wave_fuzz", "chunks.wav",
      RiffImage(WaveChunk("LIST", "INFOx") + WaveChunk("fmt ", WaveFormatBody(1, 1, 8000, 16, 14)) +
                WaveChunk("data", samples)));
}

// Writes a slot save and a global save into the same corpus, so save_fuzz starts from both
// formats.
void SaveSeeds() {
  SaveSlotData slot;
  slot.comment = Sjis(u8"海辺の駅");
  slot.time = LocalDateTime{2024, 7, 3, 17, 21, 5, 9, 120};
  slot.page = 12;
  slot.thumbnail.assign(kThumbnailPixelBytes, 0);
  // Only the first 64 bytes vary, from 0 to 189; the rest of the thumbnail stays zero.
  for (size_t i = 0; i < 64; ++i) slot.thumbnail[i] = static_cast<uint8_t>(i * 3);
  slot.blocks[kStateBackground] = {2, "B011100"};
  slot.blocks[kStateMusic] = {1, "BGM01"};
  slot.blocks[kStateEffect1] = {2, "SE_WAVE"};
  // The log ends in an empty line and the variables include a negative value, so both cases are in
  // the seed.
  slot.backLog = {Sjis(u8"「遅いよ」"), "line two", ""};
  slot.variables = {{"LOOP", 2}, {"A010", 1}, {"TURN", -3}};
  Put("save_fuzz", "slot.dat", EncodeSaveSlot(slot));
  GlobalSaveContents global;
  global.lastSlot = 4;
  global.heroName1 = Sjis(u8"海");
  global.heroName2 = Sjis(u8"太郎");
  // Marks are set in the first and last of the 2048 bytes, so both ends of the map carry data.
  global.pageRead.assign(2048, 0);
  global.pageRead[0] = 0xF0;
  global.pageRead[2047] = 0x01;
  global.sceneFlags = {"STATION", "SEASIDE"};
  global.seenBackgrounds = {"B01", "B02"};
  Put("save_fuzz", "save00.dat", EncodeGlobalSave(global));
}

void XmlSeeds(const fs::path& source) {
  Put("xml_fuzz", "config.xml", Sjis(ReadFile(source / "demo/script/config.xml")));
  // The reader's own leniencies: an internal subset with entities, CDATA, a comment ended by its
  // first '>', a value ended by a line break, lines joined inside a tag.
  Put("xml_fuzz", "lenient.xml",
      "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY a \"x&amp;y\"> <!ENTITY b \"&a;&a;\">]>\n"
      "<r k='1'\n  v=\"&b;\">text &lt;&b;&gt;<![CDATA[<raw>]]><!-- note > tail\n<e q=\"open\nz='2'/></r>\n");
}

}  // namespace

// Returns 2 for a wrong argument count and 1 when reading, encoding or writing throws. The first
// failure stops the run, and seeds already written stay in place.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fuzz_seeds SOURCE_DIR OUT_DIR\n");
    return 2;
  }
  outRoot = argv[2];
  try {
    ArchiveSeeds();
    ScriptSeeds(argv[1]);
    PngSeeds();
    JpegSeeds();
    TiffSeeds();
    BmpSeeds();
    HbmSeeds();
    OggSeeds();
    WaveSeeds();
    SaveSeeds();
    XmlSeeds(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fuzz_seeds: %s\n", e.what());
    return 1;
  }
  std::printf("fuzz_seeds: %d seeds under %s\n", written, argv[2]);
  return 0;
}
