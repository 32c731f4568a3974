/*
 * Loads pictures by name from an archive or from disk and checks which reader the leading bytes
 * select, not the file name. Surface::LoadFile answers 0 for data it cannot use, while
 * LoadSurfaceArchive_Dx throws with a message naming the file. The last test covers
 * CreateGlobalDib and DibPaletteSize, which settle the depth, colour table and total size of a
 * packed DIB. BoxRecorder catches message boxes, so the tests can tell quiet refusals from
 * reported ones.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <memory>

#include "archive/archive_fixture.h"
#include "surface/image_fixtures.h"
#include "surface/image_test_util.h"
#include "surface/packed_dib.h"
#include "surface/surface.h"
#include "surface/surface_load.h"

namespace {

using SurfacePtr = std::unique_ptr<Surface, void (*)(Surface*)>;
SurfacePtr NewSurface(int bpp) {
  return {CreateSurface(bpp), [](Surface* s) { s->Release(); }};
}
// Takes over the reference the caller already holds, without adding one; the Release at the end of
// scope gives it back.
SurfacePtr Own(Surface* s) {
  return {s, [](Surface* p) { p->Release(); }};
}

std::string Str(const ByteVec& b) { return std::string(b.begin(), b.end()); }

ByteVec SmallPng() {
  PngSpec spec;
  spec.width = 2;
  spec.colourType = PNG_COLOR_TYPE_RGB;
  spec.rows = {{10, 20, 30, 40, 50, 60}};
  return EncodePng(spec);
}

// Two 16-bit pixels, low byte first: 0x001F and 0x7C00. The row is exactly 4 bytes, so it needs no
// padding.
ByteVec SmallHbm() { return EncodeHbm({2, 1, 0, {0x1F, 0x00, 0x00, 0x7C}}); }

ByteVec SmallBmp() {
  BmpSpec spec;
  spec.width = 1;
  spec.rows = {7, 8, 9, 0};
  return EncodeBmp(spec);
}

}  // namespace

TEST(ImageLoadFile, SignaturesChooseTheReader) {
  BoxRecorder boxes;
  TempDir dir;
  ByteVec oddPng = SmallPng();
  oddPng[0] = 'X';  // only bytes 1 to 3 are looked at; libpng then refuses the signature
  const ByteVec image = BuildArchive({}, {{"a.png", Str(SmallPng())},
                                          {"b.bmp", Str(SmallBmp())},
                                          {"c.hbm", Str(SmallHbm())},
                                          {"d.txt", "hello"},
                                          {"e.png", Str(oddPng)}});
  ArchiveHolder archive(OpenArchive(WriteImage(dir, image)));
  ASSERT_TRUE(archive);

  auto s32 = NewSurface(32);
  ASSERT_EQ(s32->LoadFile(archive.get(), "a.png"), 1);
  EXPECT_EQ(s32->PixelAddress(1, 0)[0], 60);  // blue of the second pixel
  ASSERT_EQ(s32->LoadFile(archive.get(), "b.bmp"), 1);
  EXPECT_EQ(s32->PixelAddress(0, 0)[2], 9);
  EXPECT_EQ(s32->LoadFile(archive.get(), "c.hbm"), 0);  // HBM is for 16-bit surfaces only
  EXPECT_EQ(s32->LoadFile(archive.get(), "d.txt"), 0);
  // Checked before e.png is loaded: the HBM and text files were refused without a box, so the
  // single caption counted below belongs to the damaged PNG.
  EXPECT_TRUE(boxes.Texts().empty());
  EXPECT_EQ(s32->LoadFile(archive.get(), "e.png"), 0);
  EXPECT_EQ(boxes.Captions().size(), 1u);
  // A name missing from the archive throws, whereas a missing file on disk, at the end of this
  // test, only answers 0.
  EXPECT_NE(ThrownMessage([&] { s32->LoadFile(archive.get(), "none.png"); }), "");

  auto s16 = NewSurface(16);
  ASSERT_EQ(s16->LoadFile(archive.get(), "c.hbm"), 1);
  EXPECT_EQ(s16->PixelAddress(1, 0)[1], 0x7C);
  ASSERT_EQ(s16->LoadFile(archive.get(), "a.png"), 1);

  const std::string onDisk = dir.Write("f.png", Str(SmallPng()));
  EXPECT_EQ(s32->LoadFile(nullptr, onDisk), 1);
  EXPECT_EQ(s32->LoadFile(nullptr, dir.Prefix() + "missing.png"), 0);
}

TEST(ImageLoadFile, LoadSurfaceArchiveAnswersASurfaceOrThrows) {
  BoxRecorder boxes;
  TempDir dir;
  ArchiveHolder archive(
      OpenArchive(WriteImage(dir, BuildArchive({}, {{"a.png", Str(SmallPng())}, {"d.txt", "hello"}}))));
  const int before = LiveSurfaces;
  auto s = Own(LoadSurfaceArchive_Dx(archive.get(), "a.png"));
  EXPECT_EQ(s->GetBpp(), 32);
  // One reference means that the single Release made by the holder frees the surface.
  EXPECT_EQ(s->RefCount(), 1);
  EXPECT_EQ(ThrownMessage([&] { LoadSurfaceArchive_Dx(archive.get(), "d.txt"); }),
            "LoadSurfaceArchive_Dx: cannot decode 'd.txt'.\n");
  EXPECT_NE(ThrownMessage([&] { LoadSurfaceArchive_Dx(archive.get(), "none"); }), "");
  // Plain files: one that is there but does not decode, and one that is not there.
  const std::string bad = dir.Write("bad.png", "xPNGgarbage");
  EXPECT_EQ(ThrownMessage([&] { LoadSurfaceArchive_Dx(nullptr, bad); }),
            "LoadSurfaceArchive_Dx: cannot decode '" + bad + "'.\n");
  const std::string missing = dir.Prefix() + "missing.png";
  EXPECT_EQ(ThrownMessage([&] { LoadSurfaceArchive_Dx(nullptr, missing); }),
            "LoadSurfaceArchive_Dx: file not found '" + missing + "'.\n");
  // The extra one is the surface still held by s.
  EXPECT_EQ(LiveSurfaces, before + 1);  // the failed loads left no surface behind
}

TEST(ImageLoadFile, GlobalDibsAndPaletteSizes) {
  // Depths between the supported ones round up: 2 becomes 4 bits with 16 table entries of 4 bytes,
  // 64 in all, and 16 becomes 24 with no table.
  struct Case {
    int asked, made;
    uint32_t table;
  } cases[] = {{1, 1, 8}, {2, 4, 64}, {4, 4, 64}, {5, 8, 1024}, {16, 24, 0}, {24, 24, 0}, {25, 32, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    // The arguments are depth, height, width: 3 rows of 5 pixels.
    const auto dib = CreateGlobalDib(c.asked, 3, 5);
    ASSERT_TRUE(dib.has_value());
    const BitmapInfoHeader h = dib->Header();
    EXPECT_EQ(h.bitCount, c.made);
    // This field leaves out row padding and rounds down: at 1 bit it is 15 / 8 = 1, though the
    // three rows take 12 bytes.
    EXPECT_EQ(h.sizeImage, static_cast<uint32_t>(5 * c.made * 3 / 8));
    EXPECT_EQ(h.xPelsPerMeter, 2834);
    EXPECT_EQ(DibPaletteSize(dib->Data()), c.table);
    // At 24 bits a row is 15 bytes padded to 16, so the total is 40 + 0 + 48 = 88.
    EXPECT_EQ(dib->Size(), 40 + c.table + 3 * Padded(static_cast<size_t>((5 * c.made + 7) / 8)));
  }
  BitmapInfoHeader used;
  used.bitCount = 8;
  // Only the low 16 bits count: 0x10003 gives 3 entries of 4 bytes.
  used.clrUsed = 0x10003;
  EXPECT_EQ(DibPaletteSize(&used), 12u);
  // An old 12-byte header with a depth of 4 bits: its 16 entries take 3 bytes each, which makes
  // 48.
  uint8_t core[12] = {12, 0, 0, 0, 1, 0, 1, 0, 1, 0, 4, 0};
  EXPECT_EQ(DibPaletteSize(core), 48u);
  EXPECT_FALSE(CreateGlobalDib(24, 0, 5).has_value());
  EXPECT_FALSE(CreateGlobalDib(24, 5, kMaxImageSide + 1).has_value());
}
