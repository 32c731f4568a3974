/*
 * Feeds ParseWave images built with the wave_encode helpers and checks its answer, the format
 * record, the data pointer and size, and the debug line a failure writes. The first test walks a
 * table of well-formed, odd and broken images while asking for everything. The second passes null
 * for some outputs, to show that what is not asked for can neither fail the parse nor change its
 * result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sound/wave_effects.h"
#include "support/test_support.h"
#include "wave_encode.h"

namespace {
const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Two 16-bit channels make 4-byte frames, so the 40 bytes of kData are 10 whole frames.
const std::string kPcm16 = WaveFormatBody(1, 2, 22050, 16);
const std::string kData = std::string(40, '\x11');
}  // namespace

TEST(ParseWave, FindsTheFormatAndDataChunksOfOddlyBuiltImages) {
  // Expected offsets are written as sums of the pieces before the data: 12 for the RIFF header, 24
  // for a 16-byte fmt chunk with its header and 8 for the data chunk's own header, 44 in the plain
  // image. The zero defaults serve the failing cases, which don't read them.
  struct Case {
    const char* what;
    std::string image;
    bool parses;
    uint16_t channels = 0, bits = 0, blockAlign = 0;
    size_t dataOffset = 0;  // from the image's start
    uint32_t dataSize = 0;
  };
  const std::string fmt16 = WaveChunk("fmt ", kPcm16);
  const std::string data = WaveChunk("data", kData);
  const std::string odd = WaveChunk("LIST", "abcde");  // 8 + 5 + a pad byte
  const std::string plain = RiffImage(fmt16 + data);
  // Some expected values are derived. Without a bits field, 4 bytes a frame over 2 channels gives
  // 16 bits. Eleven data bytes hold 11 / 4 = 2 whole frames, so 8 bytes. A RIFF size of 4 + 24 +
  // 20 covers "WAVE", the fmt chunk and 20 of the data chunk's 48 bytes.
  const Case cases[] = {
      {"fmt then data", plain, true, 2, 16, 4, 12 + 24 + 8, 40},
      {"data before fmt", RiffImage(data + fmt16), true, 2, 16, 4, 12 + 8, 40},
      {"fmt of 18 bytes", RiffImage(WaveChunk("fmt ", WaveFormatBody(1, 2, 22050, 16, 18)) + data), true, 2, 16, 4,
       12 + 26 + 8, 40},
      {"fmt of 16 bytes", plain, true, 2, 16, 4, 44, 40},
      {"fmt of 14 bytes: bits from the block alignment", RiffImage(WaveChunk("fmt ", kPcm16.substr(0, 14)) + data),
       true, 2, 16, 4, 12 + 22 + 8, 40},
      {"fmt of 12 bytes", RiffImage(WaveChunk("fmt ", kPcm16.substr(0, 12)) + data), false},
      {"odd chunk size: the next chunk 14 bytes on", RiffImage(odd + fmt16 + data), true, 2, 16, 4, 12 + 14 + 24 + 8,
       40},
      {"odd data size cut to whole frames", RiffImage(fmt16 + WaveChunk("data", std::string(11, '\x22'))), true, 2, 16,
       4, 44, 8},
      {"8-bit mono frames", RiffImage(WaveChunk("fmt ", WaveFormatBody(1, 1, 11025, 8)) + WaveChunk("data", "xyz")),
       true, 1, 8, 1, 44, 3},
      {"a second fmt is skipped", RiffImage(fmt16 + WaveChunk("fmt ", WaveFormatBody(1, 1, 8000, 8)) + data), true, 2,
       16, 4, 12 + 24 + 24 + 8, 40},
      {"RIFF size past the image, chunks inside it", RiffImage(fmt16 + data, 100000), true, 2, 16, 4, 44, 40},
      {"RIFF size past the image, data past it too", plain.substr(0, plain.size() - 1), false},
      {"RIFF size ends before the data", RiffImage(fmt16 + data, 4 + 24 + 20), false},
      {"RIFF size ends before the data chunk", RiffImage(fmt16 + data, 4 + 24), false},
      {"data size past everything", RiffImage(fmt16 + "data\xff\xff\xff\xff" + kData), false},
      {"a stray header piece before the end", RiffImage(fmt16 + "dat"), false},
      {"no data chunk", RiffImage(fmt16 + odd), false},
      {"no fmt chunk", RiffImage(data), false},
      {"float samples", RiffImage(WaveChunk("fmt ", WaveFormatBody(3, 2, 22050, 32)) + data), false},
      {"extensible format", RiffImage(WaveChunk("fmt ", WaveFormatBody(0xFFFE, 2, 22050, 16, 40)) + data), false},
      {"compressed samples", RiffImage(WaveChunk("fmt ", WaveFormatBody(2, 2, 22050, 4, 20)) + data), false},
      {"not RIFF", "RIFX" + plain.substr(4), false},
      {"not WAVE", plain.substr(0, 8) + "AVI " + plain.substr(12), false},
      {"shorter than the RIFF header", plain.substr(0, 11), false},
      {"nothing", "", false},
  };
  for (const Case& c : cases) {
    // A capture for each case keeps one image's failure line from being counted against the next.
    DebugCapture lines;
    WaveFormat format;
    // Both outputs start with values a failure must replace: a real pointer has to become null and
    // 7 has to become 0.
    const uint8_t* found = Bytes(c.image);
    uint32_t size = 7;
    int result = ParseWave(Bytes(c.image), c.image.size(), &format, &found, &size);
    EXPECT_EQ(result, c.parses ? 1 : 0) << c.what;
    if (c.parses) {
      EXPECT_EQ(format.formatTag, kWaveFormatPcm) << c.what;
      EXPECT_EQ(format.channels, c.channels) << c.what;
      EXPECT_EQ(format.bitsPerSample, c.bits) << c.what;
      EXPECT_EQ(format.blockAlign, c.blockAlign) << c.what;
      EXPECT_EQ(format.cbSize, 0) << c.what;
      EXPECT_EQ(found - Bytes(c.image), static_cast<ptrdiff_t>(c.dataOffset)) << c.what;
      EXPECT_EQ(size, c.dataSize) << c.what;
      EXPECT_TRUE(lines.Lines().empty()) << c.what;
    } else {
      EXPECT_EQ(found, nullptr) << c.what;
      EXPECT_EQ(size, 0u) << c.what;
      // This holds even where the fmt chunk was readable, as in "no data chunk": a failed parse
      // must not hand back half a result.
      EXPECT_EQ(format.formatTag, 0) << c.what;
      EXPECT_EQ(lines.All(), "Could not parse wave resource!\n") << c.what;
    }
  }
}

TEST(ParseWave, LooksOnlyForWhatIsAskedFor) {
  DebugCapture lines;
  const std::string fmt16 = WaveChunk("fmt ", kPcm16);
  // The data comes first and the format chunk after it is broken: the data alone parses.
  const std::string image = RiffImage(WaveChunk("data", kData) + WaveChunk("fmt ", "short"));
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  EXPECT_EQ(ParseWave(Bytes(image), image.size(), nullptr, &data, &size), 1);
  // The data chunk comes first, so its bytes start after 12 bytes of RIFF header and 8 of chunk
  // header.
  EXPECT_EQ(data, Bytes(image) + 20);
  EXPECT_EQ(size, 40u);
  WaveFormat format;
  // Same image, but now the 5-byte fmt chunk matters and fails the whole call.
  EXPECT_EQ(ParseWave(Bytes(image), image.size(), &format, &data, &size), 0);
  // Without the format the size is not cut.
  const std::string odd = RiffImage(fmt16 + WaveChunk("data", std::string(11, '\x22')));
  // The fmt chunk is there and comes first, yet the frame size plays no part when no format is
  // asked for.
  EXPECT_EQ(ParseWave(Bytes(odd), odd.size(), nullptr, nullptr, &size), 1);
  EXPECT_EQ(size, 11u);
  // The format alone ends the walk before a data chunk that runs past the image.
  const std::string cut = RiffImage(fmt16 + std::string("data\x10\0\0\0", 8));
  EXPECT_EQ(ParseWave(Bytes(cut), cut.size(), &format, nullptr, nullptr), 1);
  EXPECT_EQ(format.samplesPerSec, 22050u);
  // Asking for the data as well makes the walk reach the broken chunk.
  EXPECT_EQ(ParseWave(Bytes(cut), cut.size(), &format, &data, nullptr), 0);
}
