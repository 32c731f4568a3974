/*
 * Checks how a picture is found from a name without extension, how failures are worded, and how
 * script texts are read and searched. The fixture packs tiny pictures whose blue value differs by
 * file, so the colour that comes back shows which extension won. Damaged entries sit beside them,
 * one with a sound PNG of the same name, to show that a bad file ends the search. The script text
 * tests use the same archive, or one whose entry states a wrong size.
 */
#include "game/image_by_name.h"

#include <gtest/gtest.h>
#include <png.h>

#include <memory>

#include "archive/archive_fixture.h"
#include "game/script_text.h"
#include "script/name_lists.h"
#include "surface/image_fixtures.h"
#include "surface/image_test_util.h"
#include "surface/surface.h"

namespace {

// Built from the iterators, so zero bytes inside a picture are kept.
std::string Str(const ByteVec& b) { return std::string(b.begin(), b.end()); }

// One-pixel pictures whose blue byte tells the formats apart.
std::string Png(uint8_t blue) {
  PngSpec spec;
  spec.colourType = PNG_COLOR_TYPE_RGB;
  spec.rows = {{0, 0, blue}};
  return Str(EncodePng(spec));
}
std::string Jpeg() {
  JpegSpec spec;
  spec.width = spec.height = 8;
  spec.pixels.assign(8 * 8 * 3, 0);
  // Index 2 is the first pixel's blue byte, and every third byte after it is the next one. JPEG is
  // lossy, so the whole 8 x 8 picture has one colour and the test asks for more than 150, not for
  // exactly 200.
  for (size_t i = 2; i < spec.pixels.size(); i += 3) spec.pixels[i] = 200;
  return Str(EncodeJpeg(spec));
}
std::string Tiff(uint8_t blue) {
  TiffSpec spec;
  spec.pixels = {0, 0, blue};
  return Str(EncodeTiff(spec));
}
std::string Bmp(uint8_t blue) {
  BmpSpec spec;
  // BMP stores blue first, unlike the PNG and TIFF pixels above, where it comes last.
  spec.rows = {blue, 0, 0, 0};
  return Str(EncodeBmp(spec));
}

class ImageByName : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto image = BuildArchive({}, {{"both.jpg", Jpeg()},
                                         {"both.png", Png(1)},
                                         {"tp.tif", Tiff(2)},
                                         {"tp.png", Png(3)},
                                         {"onlybmp.bmp", Bmp(4)},
                                         {"sel/pic.png", Png(5)},
                                         {"badjpg.jpg", "not a jpeg"},
                                         {"badtif.tif", "II*\0garbage"},
                                         {"badtif.png", Png(6)},
                                         {"badpng.png", "xPNGgarbage"},
                                         {"badbmp.bmp", "BMgarbage"},
                                         {"text.txt", "line\r\n"}});
    archive_ = std::make_unique<ArchiveHolder>(OpenArchive(WriteImage(dir_, image)));
    ASSERT_TRUE(*archive_);
  }
  Archive* archive() { return archive_->get(); }

  // The blue byte of the loaded picture's first pixel.
  int Blue(std::string_view name) {
    // The last argument asks for the name to be recorded in SeenImageNames. The surface comes back
    // with one reference, which the caller has to release.
    Surface* s = LoadImageByName(archive(), name, false, true);
    EXPECT_EQ(s->GetBpp(), 32);
    EXPECT_EQ(s->RefCount(), 1);
    // In a 32-bit surface blue is the lowest byte of the pixel.
    const int blue = s->PixelAddress(0, 0)[0];
    s->Release();
    return blue;
  }

  TempDir dir_;
  std::unique_ptr<ArchiveHolder> archive_;
};

}  // namespace

TEST_F(ImageByName, ExtensionsAreTriedInOrder) {
  EXPECT_GT(Blue("both"), 150);  // the JPEG wins over the PNG
  EXPECT_EQ(Blue("tp"), 2);      // the TIFF over the PNG
  EXPECT_EQ(Blue("onlybmp"), 4);
  EXPECT_EQ(Blue("sel/pic"), 5);
  // The name is recorded without its folder: sel/pic is found as pic.
  for (const char* name : {"both", "tp", "onlybmp", "pic"}) EXPECT_TRUE(SeenImageNames.Contains(name)) << name;
  EXPECT_FALSE(SeenImageNames.Contains("badtif"));
  EXPECT_THROW(LoadImageByName(archive(), "badtif", false, false), ExceptionHandle);
  EXPECT_FALSE(SeenImageNames.Contains("badtif"));  // only loads that ask are recorded
}

TEST_F(ImageByName, MissingAndDamagedPicturesSayWhich) {
  BoxRecorder boxes;
  DebugCapture debug;
  // With the third argument true a missing picture gives null. The cases below pass false and get
  // an exception.
  EXPECT_EQ(LoadImageByName(archive(), "none", true, true), nullptr);
  struct Case {
    const char* name;
    const char* message;
  } cases[] = {{"none", "Script Error: file not found 'none'."},
               {"badjpg", "Script Error: JPEG decode error 'badjpg'."},
               {"badtif", "Script Error: cannot decode 'badtif.tif'."},  // the PNG beside it is not tried
               {"badpng", "LoadSurfaceArchive_Dx: cannot decode 'badpng.png'.\n"},
               {"badbmp", "Script Error: cannot decode 'badbmp.bmp'."}};
  // Taken before the failing loads, so that a surface left over from a failed decode shows up as a
  // higher count.
  const int before = LiveSurfaces;
  for (const Case& c : cases)
    EXPECT_EQ(ThrownMessage([&] { LoadImageByName(archive(), c.name, false, false); }), c.message);
  EXPECT_EQ(LiveSurfaces, before);
  try {
    LoadImageByName(archive(), "none", false, false);
  } catch (const ExceptionHandle& e) {
    EXPECT_STREQ(e.source, "script/scr_gui.cpp");
    EXPECT_EQ(e.line, 584);
    EXPECT_EQ(e.type, 0);
  }
}

TEST_F(ImageByName, ScriptTextsAndCaseBlindSearch) {
  const std::vector<char> text = LoadScriptText(archive(), "text.txt");
  // The line ending comes through unchanged, and a zero byte is added at the end so the text can
  // be used as a C string.
  EXPECT_EQ(std::string(text.data()), "line\r\n");
  EXPECT_EQ(text.back(), '\0');
  // Script texts need their full name; no extension is tried for them as it is for pictures.
  EXPECT_EQ(ThrownMessage([&] { LoadScriptText(archive(), "text"); }), "Script: file not found 'text'");
  EXPECT_EQ(FindNoCase("xABcx", "abc"), 1u);
  // A search text longer than the text searched must give npos and not read past the end.
  EXPECT_EQ(FindNoCase("ab", "abc"), std::string_view::npos);
  EXPECT_EQ(FindNoCase("xyz", "q"), std::string_view::npos);
  // A trail byte that looks like a letter is not a match.
  EXPECT_EQ(FindNoCase("\x83\x41", "a"), std::string_view::npos);
}

TEST(ScriptText, ADamagedTextIsNotFoundAndTheDebugLineSaysWhy) {
  TempDir dir;
  // The 3600 bytes unpack to more than the size the entry states, so inflating stops with an
  // error.
  ArchiveHolder archive(OpenArchive(WriteImage(dir, ArchiveStatingUnpackedSize("s.txt", Pattern(3600), 1))));
  ASSERT_TRUE(archive);
  DebugCapture debug;
  EXPECT_EQ(ThrownMessage([&] { LoadScriptText(archive.get(), "s.txt"); }), "Script: file not found 's.txt'");
  // The whole capture is compared, so the reason must be printed once and with nothing else.
  EXPECT_EQ(debug.All(), "s.txt: Archive6::ReadDecode: inflate error 'data goes past its size'.\n");
}
