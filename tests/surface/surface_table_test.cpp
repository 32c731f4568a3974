/*
 * These tests build small images, load them into surfaces of an in-memory device and read the
 * pixels back, first through the fill and creation functions and then through the table that
 * restores lost surfaces. TestDib makes a packed DIB whose pixel values follow from their
 * position, BmpOf wraps the same image as a BMP file, and Packed computes what a surface of a
 * given depth must hold. The restore tests share the global SurfaceTable, so their fixture empties
 * it before and after each test. A record goes through surface_restore to get its surface, the
 * surface is lost, and RestoreLostSurfaces must reload it in place.
 */
#include "surface/surface_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "archive/archive.h"
#include "base/error.h"
#include "image_test_util.h"
#include "platform/device_surface.h"
#include "support/test_support.h"
#include "surface/bmp_file.h"
#include "surface/device_fill.h"
#include "surface/packed_dib.h"
#include "surface/pixel_format.h"

namespace {

// A 2 x 2 image of the given depth: pixel (x, y) of depth 24 and 32 is blue 10x + y + 1, green 2,
// red 3; 8-bit (and 4-bit) pixels are palette indices x + 2y into a table whose entry i is
// blue 10i + 1, green 20i + 2, red 30i + 3; 16-bit pixels are the 5-5-5 colour blue 31, red x + y.
ByteVec TestDib(int bpp, int32_t width = 2, int32_t height = 2) {
  BitmapInfoHeader h;
  h.width = width;
  h.height = height;
  h.bitCount = static_cast<uint16_t>(bpp);
  std::vector<RgbQuad> table;
  if (bpp <= 8) {
    // Only four entries are stored, so the table takes 16 bytes and the pixels start at 40 + 16 =
    // 56.
    h.clrUsed = 4;
    for (int i = 0; i < 4; ++i) table.push_back({uint8_t(10 * i + 1), uint8_t(20 * i + 2), uint8_t(30 * i + 3), 0});
  }
  std::vector<ByteVec> rows;
  // A negative height runs this loop zero times and leaves a block without rows, enough for a test
  // that looks only at the size.
  for (int y = 0; y < height; ++y) {
    ByteVec row;
    const auto put = [&row](std::initializer_list<uint8_t> bytes) {
      for (uint8_t b : bytes) row.push_back(b);
    };
    for (int x = 0; x < width; ++x) {
      // The mask keeps wider images inside the four table entries: at width 3, pixel (2, 1) has
      // index 4 & 3 = 0.
      const uint8_t index = static_cast<uint8_t>((x + 2 * y) & 3);
      switch (bpp) {
        case 8: row.push_back(index); break;
        case 16: {
          // Red sits in bits 10 to 14. Pixel (1, 1) is 31 | 2 << 10 = 0x081F, stored low byte
          // first as 1F 08.
          const uint16_t v = static_cast<uint16_t>(31 | ((x + y) << 10));
          put({uint8_t(v), uint8_t(v >> 8)});
          break;
        }
        case 24: put({uint8_t(10 * x + y + 1), 2, 3}); break;
        case 32: put({uint8_t(10 * x + y + 1), 2, 3, 0}); break;
        default: break;
      }
    }
    // Two pixels share a byte with the left one in the high half, so the rows are 0x01 and 0x23,
    // matching the indices x + 2y. These fixed rows suit only the 2 x 2 size.
    if (bpp == 4) row = {uint8_t((0 << 4) | 1), 0};
    if (bpp == 4 && y == 1) row = {uint8_t((2 << 4) | 3), 0};
    rows.push_back(row);
  }
  return PackDib(h, table, rows);
}

// A BMP file of a packed DIB.
ByteVec BmpOf(const ByteVec& dib) {
  const BitmapInfoHeader h = ReadBitmapInfoHeader(dib.data());
  BmpSpec spec;
  spec.width = h.width;
  spec.height = h.height;
  spec.bpp = h.bitCount;
  spec.clrUsed = h.clrUsed;
  const size_t table = DibPaletteSize(dib.data());
  // DibPaletteSize gives bytes, hence the division by the 4 bytes of an entry; an image without a
  // table gives no entries.
  for (size_t i = 0; i < table / 4; ++i) {
    const uint8_t* q = dib.data() + 40 + i * 4;
    spec.palette.push_back({q[0], q[1], q[2], 0});
  }
  // The DIB's rows are already bottom-up and padded, so they are passed on as they are.
  spec.rows.assign(dib.begin() + 40 + static_cast<ptrdiff_t>(table), dib.end());
  return EncodeBmp(spec);
}

uint32_t PixelAt(const MemorySurface& s, int x, int y) {
  const int bytes = s.Bpp() / 8;
  // Starting from zero keeps the unread upper bytes clear: a 24-bit pixel with bytes 1, 2, 3 reads
  // as 0x030201.
  uint32_t v = 0;
  std::memcpy(&v, s.Row(y) + x * bytes, static_cast<size_t>(bytes));
  return v;
}

// The unchecked cast holds because the surfaces in these tests come from a MemoryDevice.
MemorySurface& Memory(DeviceSurface* s) { return *static_cast<MemorySurface*>(s); }

// Blue, green, red of the test pattern's pixel in each surface format.
uint32_t Packed(int depth, uint32_t blue, uint32_t green, uint32_t red) {
  switch (depth) {
    // Low bits are dropped, not rounded. Palette entry 3 (blue 31, green 62, red 93) becomes 11 <<
    // 11 | 15 << 5 | 3.
    case 16: return ((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3);
    case 24:
    case 32: return (red << 16) | (green << 8) | blue;
    default: return 0;
  }
}

}  // namespace

TEST(SurfaceCaps, TextureAloneElseOffscreenAdded) {
  const struct {
    uint32_t given, made;
  } cases[] = {{0, 0x40}, {0x8, 0x48}, {0x40, 0x40}, {0x1000, 0x1000}, {0x1048, 0x1000}};
  // 0x1000 wins over every other bit and is returned alone; without it, 0x40 is added to what was
  // given.
  for (const auto& c : cases) EXPECT_EQ(SurfaceCreationCaps(c.given), c.made) << c.given;
  MemoryDevice device(32);
  const ByteVec dib = TestDib(24);
  EXPECT_EQ(CreateSurfaceFromDib(&device, dib.data(), dib.size(), nullptr, 0, 0x1008)->Caps(), 0x1000u);
  const ByteVec bmp = BmpOf(dib);
  EXPECT_EQ(CreateSurfaceFromBmp(&device, bmp.data(), bmp.size(), 0x8)->Caps(), 0x48u);
}

// Which copy fills a surface, by image and surface depth; "any other pair" converts colour by colour.
TEST(SurfaceFill, DispatchByImageAndSurfaceDepth) {
  const struct {
    int image, surface;
    bool fills;
  } cases[] = {
      {8, 8, true},   {24, 32, true}, {24, 24, true}, {24, 16, true}, {32, 32, true}, {32, 24, true},
      {16, 32, true}, {8, 32, true},  {8, 16, true},  {4, 24, true},  {4, 32, true},  {24, 8, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.image << " into " << c.surface);
    const ByteVec dib = TestDib(c.image);
    // Each pair is loaded once from the bare DIB and once from the BMP file, and both routes must
    // give the same pixels and result.
    for (bool viaBmp : {false, true}) {
      MemoryDevice device(c.surface);
      auto s = device.CreateSurface(2, 2, 0);
      // The pixels are noted beforehand so that a refused pair can be shown to leave the surface
      // untouched.
      std::vector<uint32_t> before;
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) before.push_back(PixelAt(Memory(s.get()), x, y));
      const ByteVec bmp = BmpOf(dib);
      const int32_t r = viaBmp ? ReloadSurfaceFromBmp(s.get(), bmp.data(), bmp.size())
                               : ReloadSurfaceFromDib(s.get(), dib.data(), dib.size(), nullptr, 0);
      EXPECT_EQ(r, c.fills ? kDeviceOk : kDeviceFailed);
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
          const uint32_t got = PixelAt(Memory(s.get()), x, y);
          if (!c.fills) {
            EXPECT_EQ(got, before[y * 2 + x]);
            continue;
          }
          const uint32_t index = (x + 2 * y) & 3;
          uint32_t want = 0;
          // Between two 8-bit sides the index itself is copied; for deeper surfaces the image's
          // table is looked up.
          if (c.image == 8 && c.surface == 8)
            want = index;
          else if (c.image <= 8)
            want = Packed(c.surface, 10 * index + 1, 20 * index + 2, 30 * index + 3);
          else if (c.image == 16)
            want = Packed(c.surface, 0xFF, 0, Widen5(uint32_t(x + y)));
          else
            want = Packed(c.surface, 10 * x + y + 1, 2, 3);
          EXPECT_EQ(got, want) << x << "," << y << (viaBmp ? " bmp" : " dib");
        }
    }
  }
}

TEST(SurfaceFill, PartEdgeCases) {
  // An 8-bit DIB of width 3 has rows of 4 bytes and is copied 3 bytes a row, into pitches 4 and 12.
  for (int32_t extra : {0, 8}) {
    MemoryDevice device(8, extra);
    const ByteVec dib = TestDib(8, 3, 2);
    auto s = device.CreateSurface(3, 2, 0);
    ASSERT_EQ(Memory(s.get()).Pitch(), 4 + extra);
    ASSERT_EQ(CopyDib8ToSurface(s.get(), dib.data(), dib.size(), nullptr, 0), kDeviceOk);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) EXPECT_EQ(Memory(s.get()).Row(y)[x], (x + 2 * y) & 3);
      // Bytes beyond the three pixels must stay zero, which would fail if the padded 4-byte row or
      // a whole pitch were copied.
      for (int x = 3; x < 4 + extra; ++x) EXPECT_EQ(Memory(s.get()).Row(y)[x], 0);
    }
  }
  // Blue 1, green 2, red 3 becomes 3 << 16 | 2 << 8 | 1.
  MemoryDevice device(32);
  const ByteVec dib = TestDib(24, 1, 1);
  auto s = device.CreateSurface(1, 1, 0);
  ASSERT_EQ(CopyDib24ToSurface32(s.get(), dib.data(), dib.size(), nullptr, 0), kDeviceOk);
  EXPECT_EQ(PixelAt(Memory(s.get()), 0, 0), (3u << 16) | (2u << 8) | 1u);
}

TEST(SurfaceFill, CopiesAreClampedToImageAndSurface) {
  MemoryDevice device(32);
  const ByteVec big = TestDib(24, 5, 4);
  auto small = device.CreateSurface(2, 3, 0);
  EXPECT_EQ(ReloadSurfaceFromDib(small.get(), big.data(), big.size(), nullptr, 0), kDeviceOk);
  // The surface takes the image's top left part, although a DIB stores its bottom row first.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(PixelAt(Memory(small.get()), x, y), Packed(32, 10 * x + y + 1, 2, 3));

  const ByteVec tiny = TestDib(24, 1, 1);
  auto large = device.CreateSurface(4, 4, 0);
  EXPECT_EQ(CopyDib24ToSurface32(large.get(), tiny.data(), tiny.size(), nullptr, 0), kDeviceOk);
  EXPECT_EQ(PixelAt(Memory(large.get()), 0, 0), Packed(32, 1, 2, 3));
  // Pixels the image does not cover keep their zero; nothing is stretched or repeated.
  EXPECT_EQ(PixelAt(Memory(large.get()), 1, 0), 0u);
  EXPECT_EQ(PixelAt(Memory(large.get()), 0, 1), 0u);

  // Rows the bytes do not hold, or a routine of another depth, copy nothing.
  EXPECT_EQ(CopyDib24ToSurface32(large.get(), tiny.data(), tiny.size() - 1, nullptr, 0), kDeviceFailed);
  EXPECT_EQ(CopyDib24ToSurface(large.get(), tiny.data(), tiny.size(), nullptr, 0), kDeviceFailed);
  EXPECT_EQ(CopyDib8ToSurface(large.get(), tiny.data(), tiny.size(), nullptr, 0), kDeviceFailed);
  EXPECT_EQ(CopyDib8ToSurface(nullptr, tiny.data(), tiny.size(), nullptr, 0), kDeviceFailed);
  // Only the one successful copy locked the surface, so the refusals above were decided before any
  // lock.
  EXPECT_EQ(Memory(large.get()).LockAttempts(), 1);
}

TEST(SurfaceFill, BusyLockIsRetriedABoundedNumberOfTimes) {
  MemoryDevice device(32);
  const ByteVec dib = TestDib(24);
  auto s = device.CreateSurface(2, 2, 0);
  Memory(s.get()).SetBusyLocks(3);
  EXPECT_EQ(ReloadSurfaceFromDib(s.get(), dib.data(), dib.size(), nullptr, 0), kDeviceOk);
  // Three busy answers and the lock that succeeds make four attempts.
  EXPECT_EQ(Memory(s.get()).LockAttempts(), 4);
  EXPECT_FALSE(Memory(s.get()).IsLocked());
  EXPECT_EQ(PixelAt(Memory(s.get()), 1, 1), Packed(32, 12, 2, 3));

  auto stuck = device.CreateSurface(2, 2, 0);
  // Far more busy answers than the loop may wait for: it must give up after 200 attempts with the
  // busy code and leave the pixels alone.
  Memory(stuck.get()).SetBusyLocks(int64_t{1} << 40);
  EXPECT_EQ(ReloadSurfaceFromDib(stuck.get(), dib.data(), dib.size(), nullptr, 0), kDeviceStillDrawing);
  EXPECT_EQ(Memory(stuck.get()).LockAttempts(), 200);
  EXPECT_EQ(PixelAt(Memory(stuck.get()), 1, 1), 0u);
}

TEST(SurfaceFill, CreationTakesTheImageSizeAndFailsWithTheDevice) {
  MemoryDevice device(24);
  // The sign of the height gives only the row direction, so a height of -2 must make a surface 2
  // high.
  const ByteVec dib = TestDib(24, 3, -2);  // top-down rows
  auto s = CreateSurfaceFromDib(&device, dib.data(), dib.size(), nullptr, 0, 0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Width(), 3);
  EXPECT_EQ(s->Height(), 2);
  const ByteVec bmp = BmpOf(TestDib(24, 5, 4));
  auto b = CreateSurfaceFromBmp(&device, bmp.data(), bmp.size(), 0);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Width(), 5);
  EXPECT_EQ(b->Height(), 4);
  // The last pixel has blue 10 * 4 + 3 + 1 = 44, so the whole image arrived.
  EXPECT_EQ(PixelAt(Memory(b.get()), 4, 3), Packed(24, 44, 2, 3));
  device.SetFailCreate(true);
  EXPECT_EQ(CreateSurfaceFromDib(&device, dib.data(), dib.size(), nullptr, 0, 0), nullptr);
  EXPECT_EQ(CreateSurfaceFromBmp(&device, bmp.data(), bmp.size(), 0), nullptr);
  device.SetFailCreate(false);
  // Twenty bytes end inside the headers, which take 14 + 40 bytes in a BMP file.
  EXPECT_EQ(CreateSurfaceFromBmp(&device, bmp.data(), 20, 0), nullptr);
  EXPECT_EQ(CreateSurfaceFromDib(nullptr, dib.data(), dib.size(), nullptr, 0, 0), nullptr);
}

TEST(FreeList, LinksEachNodeToTheOneBefore) {
  for (int n : {1, 2, 3, 16}) {
    SCOPED_TRACE(n);
    std::vector<FreeListNode> nodes(static_cast<size_t>(n), FreeListNode{nullptr, 7});
    // Each node starts linked to itself and holding 7, so a link or value that InitFreeList leaves
    // unwritten shows up.
    for (auto& node : nodes) node.next = &node;
    InitFreeList(nodes.data(), n);
    for (int k = 0; k < n; ++k) {
      EXPECT_EQ(nodes[k].next, k == 0 ? nullptr : &nodes[k - 1]);
      EXPECT_EQ(nodes[k].value, 0u);
    }
    int walked = 0;
    // The last node is the head of the list: the walk runs down to node 0, whose null link ends
    // it.
    for (FreeListNode* p = &nodes[n - 1]; p; p = p->next) ++walked;
    EXPECT_EQ(walked, n);
  }
  // A null array is accepted when the count is zero.
  InitFreeList(nullptr, 0);
}

TEST(SurfaceTable, PngExtensionInAnyCase) {
  const struct {
    const char* path;
    bool png;
  } cases[] = {{"a.png", true},      {"dir/B.PNG", true},     {"c.PnG", true},   {"d.bmp", false},
               {"noext", false},     {"dir.png/file", false}, {"e.pngx", false}, {"f.png.bmp", false},
               {"dir\\g.Png", true}, {"png", false}};
  // Only the text after the last dot of the file name counts, so neither a directory ending in
  // .png nor a bare "png" qualifies.
  for (const auto& c : cases) EXPECT_EQ(HasPngExtension(c.path), c.png) << c.path;
}

class SurfaceRestore : public testing::Test {
 protected:
  void SetUp() override { ClearSurfaceTable(); }
  void TearDown() override {
    ClearSurfaceTable();
    // ClearSurfaceTable leaves caps, names and pointers in the records, so they are reset as a
    // whole here. This also drops the archive pointers before the archive is closed.
    for (SurfaceRecord& r : SurfaceTable) r = SurfaceRecord{};
    if (archive) ArchiveClose(archive);
  }
  // A 24-bit picture (as a BMP and as a PNG) whose pixel (x, y) is blue 10x + y + 1, green 2, red 3.
  static ByteVec Png() {
    PngSpec spec;
    spec.width = 2;
    spec.height = 2;
    spec.colourType = 2;  // RGB
    // PNG samples run red, green, blue, so the varying blue is the third byte of each pixel.
    for (int y = 0; y < 2; ++y) spec.rows.push_back({3, 2, uint8_t(y + 1), 3, 2, uint8_t(10 + y + 1)});
    return EncodePng(spec);
  }
  static void ExpectPattern(DeviceSurface* s) {
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) EXPECT_EQ(PixelAt(Memory(s), x, y), Packed(32, 10 * x + y + 1, 2, 3)) << x << y;
  }
  // Creates the record's surface, loses it and restores it through the table.
  void RoundTrip(SurfaceRecord& record) {
    DeviceSurface* made = surface_restore(record);
    ExpectPattern(made);
    EXPECT_EQ(made->Caps(), 0x48u);
    Memory(made).Lose();
    RestoreLostSurfaces();
    EXPECT_EQ(record.surface.get(), made);  // reloaded, not made again
    EXPECT_EQ(Memory(made).Restores(), 1);
    ExpectPattern(made);
    EXPECT_EQ(device.Created(), 1);
  }
  // Returns the line number carried by the exception, or -1 if nothing was thrown, so a caller can
  // tell which failure path was taken.
  static int32_t ThrownLine(SurfaceRecord& record, std::string* message = nullptr) {
    try {
      surface_restore(record);
    } catch (const ExceptionHandle& e) {
      EXPECT_STREQ(e.source, "surface");
      EXPECT_EQ(e.type, 0);
      EXPECT_EQ(e.parameter, 0);
      if (message) *message = e.message;
      return e.line;
    }
    return -1;
  }

  TempDir dir;
  MemoryDevice device{32};
  Archive* archive = nullptr;
};

TEST_F(SurfaceRestore, ImageFileBmpAndPngRoundTrip) {
  const std::string bmp = dir.Write("pic.bmp", [] {
    const ByteVec b = BmpOf(TestDib(24));
    return std::string(b.begin(), b.end());
  }());
  const ByteVec png = Png();
  const std::string pngPath = dir.Write("pic.PNG", std::string(png.begin(), png.end()));
  for (const std::string& path : {bmp, pngPath}) {
    SCOPED_TRACE(path);
    // A new device for each path restarts the creation count that RoundTrip expects to be one.
    device = MemoryDevice(32);
    SurfaceRecord& record = SurfaceTable[5];
    record = SurfaceRecord{};
    record.kind = kSurfaceImageFile;
    record.name = path;
    record.device = &device;
    record.caps = 0x8;
    RoundTrip(record);
  }
}

TEST_F(SurfaceRestore, ArchiveEntryBmpAndPngRoundTrip) {
  const ByteVec b = BmpOf(TestDib(24));
  dir.Write("pic.bmp", std::string(b.begin(), b.end()));
  const ByteVec png = Png();
  dir.Write("pic.png", std::string(png.begin(), png.end()));
  // The directory is opened as an archive, so the records below name entries relative to it rather
  // than full paths.
  archive = ArchiveOpenDirectory(dir.Prefix());
  ASSERT_NE(archive, nullptr);
  for (const char* name : {"pic.bmp", "pic.png"}) {
    SCOPED_TRACE(name);
    device = MemoryDevice(32);
    SurfaceRecord& record = SurfaceTable[63];
    record = SurfaceRecord{};
    record.kind = kSurfaceArchiveEntry;
    record.archive = archive;
    record.name = name;
    record.device = &device;
    record.caps = 0x8;
    RoundTrip(record);
  }
}

TEST_F(SurfaceRestore, MemoryDibRoundTripWithPaletteRefresh) {
  const ByteVec dib = TestDib(24);
  SurfaceRecord& record = SurfaceTable[0];
  record.kind = kSurfaceMemoryDib;
  // The record holds a plain pointer into the vector, so the bytes must outlive every restore; a
  // reload reads them again.
  record.dib = dib.data();
  record.dibSize = dib.size();
  record.device = &device;
  record.caps = 0x8;
  RoundTrip(record);

  // An 8-bit DIB refreshes the palette entries asked for.
  MemoryDevice eight(8);
  const ByteVec indexed = TestDib(8);
  std::vector<PaletteEntry> palette(256);
  SurfaceRecord& other = SurfaceTable[1];
  other.kind = kSurfaceMemoryDib;
  other.dib = indexed.data();
  other.dibSize = indexed.size();
  other.device = &eight;
  other.palette = palette.data();
  // First 1 and count 2 select entries 1 and 2. Entry 1 gets red 30 + 3 = 33 and entry 2 gets blue
  // 20 + 1 = 21, while entries 0 and 3 keep their zeros.
  other.first = 1;
  other.count = 2;
  ASSERT_NE(surface_restore(other), nullptr);
  EXPECT_EQ(PixelAt(Memory(other.surface.get()), 1, 1), 3u);
  EXPECT_EQ(palette[0].red, 0);
  EXPECT_EQ(palette[1].red, 33);
  EXPECT_EQ(palette[2].blue, 21);
  EXPECT_EQ(palette[3].green, 0);
}

TEST_F(SurfaceRestore, FailedCreationThrowsWithTheRecordsName) {
  const ByteVec junk{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
  dir.Write("junk.bmp", std::string(junk.begin(), junk.end()));
  dir.Write("junk.png", std::string(junk.begin(), junk.end()));
  archive = ArchiveOpenDirectory(dir.Prefix());
  BoxRecorder boxes;  // the PNG decoder reports what it could not read
  const ByteVec dib = TestDib(24);
  // Each case expects its own line number, so the kind of source and the image format that failed
  // can be told apart.
  const struct {
    int32_t kind;
    std::string name;
    bool failDevice;
    int32_t line;
  } cases[] = {
      {kSurfaceImageFile, dir.Prefix() + "missing.bmp", false, 164},
      {kSurfaceImageFile, dir.Prefix() + "junk.png", false, 147},
      {kSurfaceArchiveEntry, "junk.bmp", false, 117},
      {kSurfaceArchiveEntry, "junk.png", false, 104},
      {kSurfaceMemoryDib, "in memory", true, 184},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SurfaceRecord record;
    record.kind = c.kind;
    record.name = c.name;
    // Every record gets both an archive and a DIB; the kind alone decides which source is used.
    record.archive = archive;
    record.dib = dib.data();
    record.dibSize = dib.size();
    // The DIB itself is valid, so only a refusing device can make the memory case fail.
    device.SetFailCreate(c.failDevice);
    record.device = &device;
    std::string message;
    EXPECT_EQ(ThrownLine(record, &message), c.line);
    EXPECT_EQ(message, "surface_restore: Don't created surface (" + c.name + ")");
  }
  // A reload that fails is ignored.
  device.SetFailCreate(false);
  SurfaceRecord record;
  record.kind = kSurfaceImageFile;
  record.name = dir.Prefix() + "missing.bmp";
  // With a surface already present, surface_restore reloads instead of creating. The missing file
  // then neither throws nor drops the surface; the old one is returned.
  record.surface = device.CreateSurface(2, 2, 0);
  DeviceSurface* kept = record.surface.get();
  EXPECT_EQ(surface_restore(record), kept);
}

TEST_F(SurfaceRestore, OnlyLostSurfacesOfUsedRecordsAreRestored) {
  RestoreLostSurfaces();  // an empty table: nothing to do
  for (const SurfaceRecord& r : SurfaceTable) EXPECT_EQ(r.surface, nullptr);

  const ByteVec dib = TestDib(24);
  // This record keeps its default kind, so its lost surface must be passed over.
  SurfaceRecord& free = SurfaceTable[2];
  free.surface = device.CreateSurface(2, 2, 0);
  Memory(free.surface.get()).Lose();
  SurfaceRecord& fine = SurfaceTable[3];
  fine.kind = kSurfaceMemoryDib;
  fine.dib = dib.data();
  fine.dibSize = dib.size();
  fine.surface = device.CreateSurface(2, 2, 0);
  RestoreLostSurfaces();
  EXPECT_EQ(free.surface->IsLost(), kDeviceSurfaceLost);
  // Zero lock attempts show that a surface which is not lost is not even refilled.
  EXPECT_EQ(Memory(fine.surface.get()).LockAttempts(), 0);

  fine.flag = 9;
  fine.caps = 0x40;
  // Clearing resets the kind, the surface and the flag, and releases the surface of a record whose
  // kind was already free.
  ClearSurfaceTable();
  EXPECT_EQ(fine.kind, kSurfaceFree);
  EXPECT_EQ(fine.surface, nullptr);
  EXPECT_EQ(fine.flag, 0);
  EXPECT_EQ(fine.caps, 0x40u);  // the rest of the record stays
  EXPECT_EQ(free.surface, nullptr);
}
