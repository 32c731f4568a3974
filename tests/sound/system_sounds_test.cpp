/*
 * Builds small system archives in a temporary folder, loads the submit and cancel sounds from them
 * and checks the slots, the voices and the mixed samples. The offline device renders only when
 * asked, so the output can be compared sample by sample. The failing cases differ: a missing file
 * throws the archive's error, while a damaged one leaves its slot empty and writes debug lines.
 * With sound off, loading does not touch the archive.
 */
#include "sound/system_sounds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "archive/archive_fixture.h"
#include "base/error.h"
#include "ogg_fixture.h"
#include "sound/sound_system.h"
#include "sound/wave_effects.h"
#include "wave_encode.h"

namespace {
// A square wave that starts low: even frames hold -level and odd frames +level, so the first two
// frames of a mix show which sounds are in it.
std::vector<int16_t> Blip(int frames, int16_t level) {
  std::vector<int16_t> pcm(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) pcm[static_cast<size_t>(i)] = static_cast<int16_t>(i % 2 ? level : -level);
  return pcm;
}

// A system archive with the named files, each a WAVE at the offline device's rate.
Archive* SystemArchiveWith(const TempDir& dir, const std::vector<std::string>& names) {
  std::vector<FixtureFile> files = {{"SYSTEM.png", "not looked at"}};
  int16_t level = 1000;
  // The level rises before each file is encoded, so the first name gets 2000 and the second 3000,
  // and their sum identifies both.
  for (const std::string& name : names) files.push_back({name, EncodeWave(Blip(100, level += 1000), 1, 44100)});
  return OpenArchive(WriteImage(dir, BuildArchive({}, files), "system.saf"));
}
}  // namespace

TEST(SystemSounds, LoadIntoTheFirstTwoSlotsAndPlayOnTheFirstFreeVoice) {
  TempDir dir;
  ArchiveHolder archive(SystemArchiveWith(dir, {"SUBMIT.WAV", "CANCEL.WAV"}));
  ASSERT_TRUE(archive);
  OfflineSound sound;
  LoadSystemSounds(archive.get());
  ASSERT_TRUE(GetSoundSlotBuffer(kSubmitSoundSlot));
  ASSERT_TRUE(GetSoundSlotBuffer(kCancelSoundSlot));
  EXPECT_FALSE(GetSoundSlotBuffer(2));
  SoundLockGuard guard;
  // Fixes the next id, so the two plays must answer 40 and 41.
  SetSoundIdCounter(40);
  EXPECT_EQ(PlaySystemSound(kCancelSoundSlot), 40);
  EXPECT_EQ(PlaySystemSound(kSubmitSoundSlot), 41);
  // Voices are taken in the order of playing, not of slots: the cancel sound came first and holds
  // voice 0.
  EXPECT_EQ(GetVoiceId(0), 40);
  EXPECT_EQ(GetVoiceId(1), 41);
  std::vector<int16_t> out(2 * 100);
  // Renders 100 stereo frames, the full length of both sounds, so both voices have finished
  // afterwards. out[0] and out[2] are the left samples of frames 0 and 1.
  sound.Device().Render(out.data(), 100);
  EXPECT_EQ(out[0], -(3000 + 2000));  // both at once: CANCEL.WAV and SUBMIT.WAV
  EXPECT_EQ(out[2], 3000 + 2000);
  EXPECT_EQ(PlaySystemSound(5), -1);  // nothing loaded there
  // This call gives finished voices back; voice 0 then reads -1 again.
  RestoreSoundBuffers();
  EXPECT_EQ(GetVoiceId(0), -1);  // one-shots, finished
}

TEST(SystemSounds, AMissingFileIsTheArchivesError) {
  TempDir dir;
  ArchiveHolder archive(SystemArchiveWith(dir, {"SUBMIT.WAV"}));
  OfflineSound sound;
  try {
    LoadSystemSounds(archive.get());
    FAIL() << "no error";
  } catch (const ExceptionHandle& e) {
    EXPECT_STREQ(e.message, "File not found 'CANCEL.WAV'.");
    EXPECT_EQ(e.type, 0);
  }
  // The submit sound is loaded before the cancel sound is looked up, and the error does not undo
  // it.
  EXPECT_TRUE(GetSoundSlotBuffer(kSubmitSoundSlot));
  EXPECT_FALSE(GetSoundSlotBuffer(kCancelSoundSlot));
}

TEST(SystemSounds, SoundOffReadsNothing) {
  TempDir dir;
  ArchiveHolder archive(SystemArchiveWith(dir, {}));
  // The test makes no OfflineSound and relies on no earlier test having left sound enabled.
  ASSERT_EQ(IsSoundEnabled(), 0);
  LoadSystemSounds(archive.get());  // would throw if it looked
  EXPECT_FALSE(GetSoundSlotBuffer(kSubmitSoundSlot));
  EXPECT_EQ(PlaySystemSound(kSubmitSoundSlot), -1);
}

// A damaged system sound stays silent, as one that does not parse does, and the debug lines name
// it and say why after the parser's own line.
TEST(SystemSounds, ADamagedFileStaysSilentAndItsDebugLineNamesIt) {
  const std::string fmt = WaveChunk("fmt ", WaveFormatBody(1, 1, 44100, 16));
  const std::string data = WaveChunk("data", std::string(200, '\x01'));
  // Each image breaks one thing. In the cut-off row the headers and the fmt body take 44 bytes, so
  // 100 bytes leave 56 of the 200 that the data chunk declares.
  struct Row {
    const char* what;
    std::string image;
    const char* why;
  } rows[] = {
      {"not a WAVE file", "OggS and more bytes", "not a RIFF WAVE image"},
      {"no data chunk", RiffImage(fmt), "no \"data\" chunk"},
      {"no fmt chunk", RiffImage(data), "no \"fmt \" chunk"},
      {"a short fmt chunk", RiffImage(WaveChunk("fmt ", std::string(12, '\x01')) + data),
       "the \"fmt \" chunk is shorter than 14 bytes"},
      {"float samples", RiffImage(WaveChunk("fmt ", WaveFormatBody(3, 1, 44100, 32)) + data),
       "the samples are not PCM"},
      {"data cut off", RiffImage(fmt + data).substr(0, 100), "a chunk runs past the end of the data"},
  };
  for (const Row& row : rows) {
    TempDir dir;
    // The cancel sound is intact in each row, which shows that a damaged first file does not stop
    // the second from loading.
    std::vector<FixtureFile> files = {{"SUBMIT.WAV", row.image}, {"CANCEL.WAV", EncodeWave(Blip(100, 500), 1, 44100)}};
    ArchiveHolder archive(OpenArchive(WriteImage(dir, BuildArchive({}, files), "system.saf")));
    ASSERT_TRUE(archive);
    OfflineSound sound;
    // Capture starts after the sound system is up, so the text compared below holds only what was
    // written from loading on.
    DebugCapture debug;
    LoadSystemSounds(archive.get());
    EXPECT_FALSE(GetSoundSlotBuffer(kSubmitSoundSlot)) << row.what;
    EXPECT_TRUE(GetSoundSlotBuffer(kCancelSoundSlot)) << row.what;
    EXPECT_EQ(debug.All(),
              "Could not parse wave resource!\nCould not load wave 'SUBMIT.WAV': " + std::string(row.why) + "\n")
        << row.what;
    EXPECT_TRUE(sound.Boxes().empty()) << row.what;
  }
}
