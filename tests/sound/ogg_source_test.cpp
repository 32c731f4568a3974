#include "sound/ogg_source.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "ogg_fixture.h"
#include "sound/byte_stream.h"
#include "sound/sound_system.h"
#include "support/test_support.h"

namespace {
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// The caller owns the source it gets and must Release it. One that fails to open is released here,
// so null leaves nothing to free.
OggSource* OpenMemory(const std::string& ogg) {
  OggSource* source = CreateOggSource(CreateMemoryStream(Bytes(ogg)));
  if (!source->Open("memory")) {
    source->Release();
    return nullptr;
  }
  return source;
}

// The stream's part of the output: the first frames interleaved samples.
std::vector<int16_t> Head(const std::vector<int16_t>& out, size_t samples) {
  return std::vector<int16_t>(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(std::min(samples, out.size())));
}

bool AllZero(const std::vector<int16_t>& out, size_t from) {
  for (size_t i = from; i < out.size(); ++i)
    if (out[i] != 0) return false;
  return true;
}
}  // namespace

TEST(OggSource, SegmentsHoldAnEighthOfTheStreamSizeInWholeFrames) {
  struct Case {
    int channels, rate, streamSize;
    uint32_t segment;
  };
  const Case cases[] = {
      {2, 44100, 4, 88200},  {1, 22050, 3, 16538},   {2, 44100, 0, 22052},
      {2, 44100, -7, 22052}, {2, 44100, 32, 705600}, {2, 44100, 100, 705600},
  };
  for (const Case& c : cases) {
    OggSource* source = OpenMemory(EncodeOgg(TonePcm(c.channels, c.rate, 1000), c.channels, c.rate));
    ASSERT_TRUE(source);
    // The set-up's stream size, with sound left off.
    SoundConfig config;
    config.streamSizeSetting = c.streamSize;
    SoundInit(nullptr, config);
    StreamChannel channel;
    channel.flags = kStreamLooping;
    ASSERT_EQ(source->CalcBufferSize(&channel), 1);
    EXPECT_EQ(channel.segmentSize, c.segment) << c.rate << " " << c.streamSize;
    EXPECT_EQ(channel.bufferSize, 8 * c.segment);
    EXPECT_EQ(channel.flags, 0u);
    EXPECT_EQ(channel.end, 1000u * 2 * c.channels);
    EXPECT_EQ(channel.bytesLeft, channel.end);
    source->Release();
  }
  SoundInit(nullptr, SoundConfig{});
}

TEST(OggSource, RefusesWhatItCannotPlay) {
  std::string stereo = EncodeOgg(TonePcm(2, 44100, 5000), 2, 44100, 1);
  std::string mono = EncodeOgg(TonePcm(1, 22050, 5000), 1, 22050, 2);
  std::string three = EncodeOgg(TonePcm(3, 22050, 3000), 3, 22050, 3);
  // The last two are well-formed Ogg: one has three channels, the other changes from stereo 44100
  // to mono 22050 at its second link, which a buffer of one fixed format could not follow.
  for (const std::string& bad : {std::string(), std::string("OggS nonsense"), three, stereo + mono}) {
    EXPECT_FALSE(OpenMemory(bad)) << bad.size();
  }
  OggSource* file = CreateOggSource(CreateFileStream());
  EXPECT_EQ(file->Open("/nonexistent/x.ogg"), 0);
  file->Release();
}

TEST(OggSource, OfflineOutputEqualsADirectDecode) {
  TempDir dir;
  std::string ogg = EncodeOgg(TonePcm(2, 44100, 57000), 2, 44100);
  std::string path = dir.Write("bgm.ogg", ogg);
  std::vector<int16_t> decoded = DecodeOgg(ogg);
  ASSERT_EQ(decoded.size(), 57000u * 2);
  // Blocks of 10 ms, and blocks of 0.75 s that leave the service passes more than a segment behind.
  for (uint32_t block : {441u, 33075u}) {
    OfflineSound sound;
    int32_t id = PlayOggLocked(nullptr, path.c_str(), -1, 0, kNormalSpeed, 0, 0);
    ASSERT_NE(id, -1);
    EXPECT_EQ(GetStreamChannelId(0), id);
    EXPECT_EQ(GetStreamState(id), 1);
    // Three seconds are 132300 frames against 57000 of sound, which leaves room for the silence
    // and the closing pass. A block of 33075 frames is 132300 bytes, one and a half segments of
    // 88200, so one pass may have two segments to refill.
    std::vector<int16_t> out = sound.Run(44100 * 3, block);
    EXPECT_EQ(Head(out, decoded.size()), decoded) << block;
    EXPECT_TRUE(AllZero(out, decoded.size()));
    EXPECT_EQ(GetStreamState(id), 0);  // closed at its end
    EXPECT_EQ(FindFreeStreamChannel(), 0);
  }
}

TEST(OggSource, LoopsAreSeamless) {
  TempDir dir;
  // Shorter than a segment, and a bit more than two segments (segments of half a second).
  for (int frames : {13000, 50000}) {
    std::string ogg = EncodeOgg(TonePcm(2, 44100, frames, frames), 2, 44100);
    std::string path = dir.Write("loop.ogg", ogg);
    std::vector<int16_t> decoded = DecodeOgg(ogg);
    OfflineSound sound;
    int32_t id = PlayOggLocked(nullptr, path.c_str(), 1, 1, kNormalSpeed, 0, 0);
    ASSERT_NE(id, -1);
    std::vector<int16_t> out = sound.Run(44100 * 4);
    size_t mismatches = 0;
    // The expected output is the decode repeated without a gap: with 50000 frames, output sample
    // 100000 must again be decoded[0]. Counting mismatches keeps a failure to one message.
    for (size_t i = 0; i < out.size(); ++i) mismatches += out[i] != decoded[i % decoded.size()];
    EXPECT_EQ(mismatches, 0u) << frames;
    EXPECT_EQ(IsStreamPlaying(id), 1);
    StopStream(id);
    EXPECT_EQ(IsStreamPlaying(id), 0);
  }
}

TEST(OggSource, EmptyStreamsPlayOnceAndNeverLoop) {
  TempDir dir;
  std::string path = dir.Write("empty.ogg", EncodeOgg({}, 2, 44100));
  OfflineSound sound;
  // Looping over no data could make no progress, so the start is refused and the channel must be
  // free again.
  EXPECT_EQ(PlayOggLocked(nullptr, path.c_str(), 0, 1, kNormalSpeed, 0, 0), -1);
  EXPECT_EQ(FindFreeStreamChannel(), 0);
  int32_t id = PlayOggLocked(nullptr, path.c_str(), 0, 0, kNormalSpeed, 0, 0);
  ASSERT_NE(id, -1);
  std::vector<int16_t> out = sound.Run(44100);
  EXPECT_TRUE(AllZero(out, 0));
  EXPECT_EQ(GetStreamState(id), 0);
}

TEST(OggSource, DamagedFilesEndCleanlyWithoutStaleAudio) {
  std::string good = EncodeOgg(TonePcm(2, 44100, 60000, 3), 2, 44100);
  std::vector<std::pair<std::string, std::string>> damaged;
  for (int percent : {20, 50, 90})
    damaged.push_back({"cut " + std::to_string(percent), good.substr(0, good.size() * percent / 100)});
  std::string flipped = good;
  for (size_t i = flipped.size() / 2; i < flipped.size() / 2 + 64; ++i)
    flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
  damaged.push_back({"flipped", flipped});
  std::string noise(20000, '\0');
  // A fixed seed gives the same noise on each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (char& c : noise) c = static_cast<char>(random());
  damaged.push_back({"random", noise});
  damaged.push_back({"random after the headers", good.substr(0, 4000) + noise});
  damaged.push_back({"empty", ""});
  TempDir dir;
  for (const auto& [what, bytes] : damaged) {
    std::string path = dir.Write("bad.ogg", bytes);
    std::vector<int16_t> decoded = DecodeOgg(bytes);
    for (int loop : {0, 1}) {
      OfflineSound sound;
      int32_t id = PlayOggLocked(nullptr, path.c_str(), 2, loop, kNormalSpeed, 0, 0);
      if (id == -1) continue;  // refused at open
      std::vector<int16_t> out = sound.Run(44100 * 3);
      if (loop) continue;  // a cut file is a shorter whole file and may loop; it must not hang
      // The bare decode sets what is expected, whatever it makes of the damage: its samples, then
      // silence. The minimum covers a decode longer than the three seconds rendered.
      size_t played = std::min(decoded.size(), out.size());
      EXPECT_EQ(Head(out, played), Head(decoded, played)) << what;
      EXPECT_TRUE(AllZero(out, played)) << what;
      EXPECT_EQ(GetStreamState(id), 0) << what;
    }
  }
}

// A sound that is there but does not play stays silent, as before, and a debug line names it and
// says why; a missing one says nothing.
TEST(OggSource, DamagedFilesLeaveADebugLineNamingThem) {
  const std::string good = EncodeOgg(TonePcm(2, 44100, 60000, 3), 2, 44100);
  auto Flipped = [](std::string bytes) {
    for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    return bytes;
  };
  std::string noise(20000, '\0');
  std::mt19937 random(7);
  for (char& c : noise) c = static_cast<char>(random());
  struct Row {
    const char* what;
    std::string bytes;
    bool opens;
    const char* why;
  } rows[] = {
      {"random bytes", noise, false, "not Ogg Vorbis data"},
      {"empty", "", false, "not Ogg Vorbis data"},
      {"a WAVE file", "RIFF\x24\0\0\0WAVEfmt " + std::string(40, '\0'), false, "not Ogg Vorbis data"},
      {"three channels", EncodeOgg(TonePcm(3, 22050, 3000), 3, 22050), false, "not mono or stereo"},
      {"links of two formats",
       EncodeOgg(TonePcm(2, 44100, 5000), 2, 44100, 1) + EncodeOgg(TonePcm(1, 22050, 5000), 1, 22050, 2), false,
       "its chained streams differ in format"},
      {"damage in the middle", Flipped(good), true, "the data breaks off, the rest is silent"},
  };
  TempDir dir;
  for (const Row& row : rows) {
    const std::string path = dir.Write("bad.ogg", row.bytes);
    OfflineSound sound;
    DebugCapture debug;
    const int32_t id = PlayOggLocked(nullptr, path.c_str(), 2, 0, kNormalSpeed, 0, 0);
    EXPECT_EQ(id != -1, row.opens) << row.what;
    sound.Run(44100 * 2);
    EXPECT_EQ(debug.All(), "Ogg Vorbis source: " + std::string(row.why) + ": '" + path + "'\n") << row.what;
    EXPECT_TRUE(sound.Boxes().empty()) << row.what;
  }
  OfflineSound sound;
  DebugCapture debug;
  EXPECT_EQ(PlayOggLocked(nullptr, (dir.Prefix() + "missing.ogg").c_str(), 2, 0, kNormalSpeed, 0, 0), -1);
  EXPECT_EQ(debug.All(), "");
}

TEST(OggSource, ChainedLinksOfOneFormatPlayOnAsOne) {
  std::string chained =
      EncodeOgg(TonePcm(1, 22050, 90000, 1), 1, 22050, 1) + EncodeOgg(TonePcm(1, 22050, 7000, 2), 1, 22050, 2);
  TempDir dir;
  std::string path = dir.Write("chain.ogg", chained);
  std::vector<int16_t> decoded = DecodeOgg(chained);
  ASSERT_EQ(decoded.size(), 97000u);
  // The device runs at the stream's own rate, so the samples need no conversion and can be
  // compared exactly.
  OfflineSound sound(22050);
  int32_t id = PlayOggLocked(nullptr, path.c_str(), 3, 0, kNormalSpeed, 0, 0);
  ASSERT_NE(id, -1);
  std::vector<int16_t> out = sound.Run(22050 * 6, 220);
  // Mono into a stereo mix: both sides carry the sample.
  std::vector<int16_t> left;
  for (size_t i = 0; i < decoded.size(); ++i) left.push_back(out[2 * i]);
  EXPECT_EQ(left, decoded);
  EXPECT_TRUE(AllZero(out, 2 * decoded.size()));
}

TEST(OggSource, SpeedScalesTheBufferRateButNotTheSegment) {
  TempDir dir;
  std::string path = dir.Write("a.ogg", EncodeOgg(TonePcm(2, 44100, 30000), 2, 44100));
  OfflineSound sound;
  // 2048 is half of normal speed, so the buffer's rate drops from 44100 to 22050, while the
  // segment is still worked out from the file's rate: 176400 * 4 / 8 is 88200.
  ASSERT_NE(PlayOggLocked(nullptr, path.c_str(), 0, 1, 2048, -600, 0), -1);
  SoundLockGuard guard;
  StreamChannel* channel = GetStreamChannel(0);
  EXPECT_EQ(channel->format.samplesPerSec, 22050u);
  EXPECT_EQ(channel->format.avgBytesPerSec, 88200u);
  EXPECT_EQ(channel->segmentSize, 88200u);
  EXPECT_EQ(channel->buffer->Volume(), -600);
  EXPECT_EQ(PlayOgg(nullptr, path.c_str(), 0, 0, kNormalSpeed, 0, 0), -1);  // busy
}

// The stream size of the sound set-up reaches a played stream's segments on every channel, and
// stays the set-up's after the channels are reset.
TEST(OggSource, TheConfiguredStreamSizeSetsThePlayedSegment) {
  TempDir dir;
  std::string path = dir.Write("a.ogg", EncodeOgg(TonePcm(2, 44100, 30000), 2, 44100));
  OfflineSound sound(44100, 2);
  for (bool reset : {false, true}) {
    if (reset) ResetStreamChannels();
    for (int i = 0; i < kStreamChannelCount; ++i) {
      ASSERT_NE(PlayOggLocked(nullptr, path.c_str(), i, 0, kNormalSpeed, 0, 0), -1) << i;
      SoundLockGuard guard;
      EXPECT_EQ(GetStreamChannel(i)->segmentSize, 44100u) << i << (reset ? " after the reset" : "");
    }
  }
}

TEST(OggSource, ABufferThatCannotBeMadeFailsTheStartAfterTheLockIsLeft) {
  TempDir dir;
  std::string path = dir.Write("a.ogg", EncodeOgg(TonePcm(2, 44100, 3000), 2, 44100));
  OfflineSound sound;
  sound.Device().FailBufferCreation(true);
  EXPECT_EQ(PlayOggLocked(nullptr, path.c_str(), -1, 0, kNormalSpeed, 0, 0), -1);
  ASSERT_EQ(sound.Boxes().size(), 1u);
  EXPECT_EQ(sound.Boxes()[0].rfind("DirectSound: CreateStreamBuffer(1003)", 0), 0u);
  EXPECT_EQ(FindFreeStreamChannel(), 0);
  // A failed start has to give up its source as well, or the channel would keep one with no buffer
  // to play it.
  EXPECT_EQ(GetStreamChannel(0)->source, nullptr);
}

TEST(OggSource, SoundOffPlaysNothing) {
  TempDir dir;
  std::string path = dir.Write("a.ogg", EncodeOgg(TonePcm(2, 44100, 3000), 2, 44100));
  EXPECT_EQ(PlayOggLocked(nullptr, path.c_str(), -1, 0, kNormalSpeed, 0, 0), -1);
}

// A page's granule position that lies: the length it gives, times the frame size, would not fit.
TEST(OggSource, RefusesALengthBeyondWhatItCanCount) {
  // Several audio pages, so that the first one gives the stream's start.
  std::string ogg = EncodeOgg(TonePcm(2, 44100, 60000), 2, 44100);
  size_t last = ogg.rfind("OggS");
  ASSERT_NE(last, std::string::npos);
  uint64_t granule = (uint64_t{1} << 62) + 100;  // times 4 bytes a frame wraps to 400
  std::memcpy(&ogg[last + 6], &granule, sizeof granule);
  ogg_page page;
  page.header = reinterpret_cast<unsigned char*>(&ogg[last]);
  // A page header is 27 bytes plus a table whose length stands in byte 26.
  page.header_len = 27 + static_cast<unsigned char>(ogg[last + 26]);
  page.body = page.header + page.header_len;
  page.body_len = static_cast<long>(ogg.size() - last) - page.header_len;
  // The checksum covers the changed position; left stale, libogg would drop the page and the
  // length check would not be reached.
  ogg_page_checksum_set(&page);
  OggSource* source = OpenMemory(ogg);
  EXPECT_FALSE(source) << (source ? source->GetTotalBytes() : 0);
  if (source) source->Release();
}
