/*
 * Exercises the effect slots and the voices that play them, on the offline device. LoadSoundEffect
 * turns a WAVE image into a slot's buffer, PlayVoice and PlaySoundEffect start a duplicate of it
 * on a voice, and RestoreSoundBuffers is the pass that frees finished voices and refills lost
 * slots. The sound thread runs that pass too, so a test that needs a voice to stay put holds the
 * sound lock and calls the pass itself. The last test covers the music player, without which sound
 * still starts.
 */
#include "sound/wave_effects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ogg_fixture.h"
#include "platform/clock.h"
#include "sound/music_player.h"
#include "sound/sound_system.h"
#include "support/test_support.h"
#include "wave_encode.h"

namespace {
const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Mono 16-bit samples at the offline device's rate, so that they reach the output unchanged.
std::vector<int16_t> Samples(int frames, int seed) {
  std::vector<int16_t> pcm(static_cast<size_t>(frames));
  // The values lie between 1 and 8000, so silence can't pass for a sample. With seed 3 they begin
  // 3001, 3038, 3075.
  for (int i = 0; i < frames; ++i)
    pcm[static_cast<size_t>(i)] = static_cast<int16_t>((i * 37 + seed * 1000) % 8000 + 1);
  return pcm;
}

void Load(int slot, const std::string& image) { LoadSoundEffect(slot, Bytes(image), image.size()); }

// The bytes a buffer holds now.
std::vector<uint8_t> Contents(AudioBuffer& buffer) {
  void *a, *b;
  uint32_t na, nb;
  // Locking the whole buffer from offset 0 does not wrap, so the first part holds all the bytes
  // and the second is ignored.
  EXPECT_EQ(buffer.Lock(0, buffer.Size(), &a, &na, &b, &nb), kAudioOk);
  std::vector<uint8_t> bytes(static_cast<uint8_t*>(a), static_cast<uint8_t*>(a) + na);
  buffer.Unlock(a, na, b, nb);
  return bytes;
}

// A missing buffer counts as not playing, so a freed voice can be passed in directly.
bool Playing(const std::shared_ptr<AudioBuffer>& buffer) {
  uint32_t status = 0;
  return buffer && buffer->GetStatus(&status) == kAudioOk && (status & kBufferPlaying);
}
}  // namespace

TEST(WaveEffects, SlotsHoldTheImageAndAStaticBufferOfItsData) {
  OfflineSound sound;
  const std::vector<int16_t> pcm = Samples(300, 1);
  const std::string image = EncodeWave(pcm, 1, 22050);
  Load(7, image);
  std::shared_ptr<AudioBuffer> buffer = GetSoundSlotBuffer(7);
  ASSERT_TRUE(buffer);
  EXPECT_EQ(buffer->Format().samplesPerSec, 22050u);
  EXPECT_EQ(buffer->Format().channels, 1);
  EXPECT_EQ(buffer->Size(), 600u);
  EXPECT_EQ(std::memcmp(Contents(*buffer).data(), pcm.data(), 600), 0);
  // Loading the slot again replaces both; a voice of the old sound keeps its samples.
  SoundLockGuard guard;
  // Voice 0 starts before the slot is loaded again, so its 600 bytes can be told from the slot's
  // new 101.
  ASSERT_NE(PlayVoice(0, 7, 0), -1);
  const std::string eight = EncodeWave8(std::vector<uint8_t>(101, 0x90), 1, 11025);
  Load(7, eight);
  ASSERT_TRUE(GetSoundSlotBuffer(7));
  EXPECT_EQ(GetSoundSlotBuffer(7)->Format().bitsPerSample, 8);
  EXPECT_EQ(GetSoundSlotBuffer(7)->Size(), 101u);
  EXPECT_EQ(GetVoiceBuffer(0)->Size(), 600u);
  StopVoice(0);
}

TEST(WaveEffects, ImagesThatGiveNoBufferLeaveTheSlotWithoutOne) {
  OfflineSound sound;
  const std::string good = EncodeWave(Samples(100, 2), 1, 44100);
  struct Case {
    const char* what;
    std::string image;
    bool failCreate, failLocks;
    const char* line;
  };
  const Case cases[] = {
      {"not a WAVE", "RIFF....", false, false, "Could not parse wave resource!\n"},
      {"24-bit samples", RiffImage(WaveChunk("fmt ", WaveFormatBody(1, 2, 44100, 24)) + WaveChunk("data", "abcdef")),
       false, false, ""},
      {"less than a frame of data",
       RiffImage(WaveChunk("fmt ", WaveFormatBody(1, 2, 44100, 16)) + WaveChunk("data", "ab")), false, false, ""},
      {"the device refuses the buffer", good, true, false, ""},
      {"the buffer cannot be filled", good, false, true, "Could not fill sound buffer!\n"},
  };
  for (const Case& c : cases) {
    // A good sound goes in first, so an empty slot afterwards shows that a failed load also
    // removes the old buffer.
    Load(3, good);
    ASSERT_TRUE(GetSoundSlotBuffer(3));
    sound.Device().FailBufferCreation(c.failCreate);
    sound.Device().FailLocks(c.failLocks);
    // Made after the good load, so it holds only the lines of the load under test.
    DebugCapture lines;
    Load(3, c.image);
    EXPECT_FALSE(GetSoundSlotBuffer(3)) << c.what;
    EXPECT_EQ(lines.All(), c.line) << c.what;
    EXPECT_EQ(PlaySoundEffect(-1, 3, 0), -1) << c.what;
    // Switched back so that the good load of the next case can succeed.
    sound.Device().FailBufferCreation(false);
    sound.Device().FailLocks(false);
  }
  Load(kEffectSlotCount, good);  // out of range: nothing
  Load(-1, good);
  EXPECT_FALSE(GetSoundSlotBuffer(kEffectSlotCount));
}

TEST(WaveEffects, VoicesAreAllocatedPlayedAndReleasedOnTheFakeDevice) {
  OfflineSound sound;
  const std::vector<int16_t> pcm = Samples(441, 3);
  Load(10, EncodeWave(pcm, 1, 44100));
  SoundLockGuard guard;  // the sound thread frees finished voices only when the test says so
  // Ids are handed out in order from here: 500 for the one-shot, 501 to 532 for the 32 looping
  // voices, then 533 and 534.
  SetSoundIdCounter(500);
  EXPECT_EQ(PlaySoundEffect(-1, 10, 0), 500);
  EXPECT_EQ(GetVoiceId(0), 500);
  EXPECT_TRUE(Playing(GetVoiceBuffer(0)));
  // A duplicate of the slot's buffer: its own cursor over the same samples.
  EXPECT_NE(GetVoiceBuffer(0), GetSoundSlotBuffer(10));
  std::vector<int16_t> out(2 * 441);
  // Exactly the length of the sound, so the one-shot reaches its end in this call.
  sound.Device().Render(out.data(), 441);
  for (size_t i = 0; i < pcm.size(); ++i) {
    ASSERT_EQ(out[2 * i], pcm[i]) << i;
    ASSERT_EQ(out[2 * i + 1], pcm[i]) << i;
  }
  EXPECT_FALSE(Playing(GetVoiceBuffer(0)));  // a one-shot: done at its last frame
  EXPECT_TRUE(GetVoiceBuffer(0));            // until the thread's pass frees it
  RestoreSoundBuffers();
  EXPECT_FALSE(GetVoiceBuffer(0));
  EXPECT_EQ(GetVoiceId(0), -1);

  // All 32 busy (looping, so none finishes): -1; once one is freed the next call takes it.
  for (int i = 0; i < kVoiceCount; ++i) EXPECT_EQ(PlayVoice(-1, 10, kPlayLooping), 501 + i);
  // A refused start uses up no id, as the next one to succeed gets 533.
  EXPECT_EQ(PlayVoice(-1, 10, kPlayLooping), -1);
  sound.Device().Render(out.data(), 441);
  RestoreSoundBuffers();
  for (int i = 0; i < kVoiceCount; ++i) EXPECT_EQ(GetVoiceId(i), 501 + i);  // looping voices are kept
  GetVoiceBuffer(5)->Stop();
  // Two voices are freed, to show that the lower index, 5, is taken first.
  GetVoiceBuffer(9)->Stop();
  RestoreSoundBuffers();
  EXPECT_EQ(GetVoiceId(5), -1);
  EXPECT_EQ(PlayVoice(-1, 10, 0), 533);
  EXPECT_EQ(GetVoiceId(5), 533);

  // A given voice is stopped and played again with a new id; StopVoice frees it.
  std::shared_ptr<AudioBuffer> before = GetVoiceBuffer(2);
  EXPECT_EQ(PlayVoice(2, 10, 0), 534);
  // The old buffer is still held in before, so the new one can't have the same address by chance.
  EXPECT_NE(GetVoiceBuffer(2), before);
  EXPECT_FALSE(Playing(before));
  StopVoice(2);
  EXPECT_FALSE(GetVoiceBuffer(2));
  EXPECT_EQ(GetVoiceId(2), -1);
  for (int i = 0; i < kVoiceCount; ++i) StopVoice(i);
}

TEST(WaveEffects, PlayVoiceRefusesWhatItCannotPlay) {
  OfflineSound sound;
  Load(4, EncodeWave(Samples(100, 4), 1, 44100));
  SoundLockGuard guard;
  struct Case {
    int voice, slot;
  };
  // A slot without a buffer, indices out of range.
  for (const Case& c :
       {Case{-1, 5}, Case{3, 5}, Case{-1, kEffectSlotCount}, Case{-1, -1}, Case{kVoiceCount, 4}, Case{-2, 4}})
    EXPECT_EQ(PlayVoice(c.voice, c.slot, 0), -1) << c.voice << " " << c.slot;
  // A refused start must not leave a buffer behind on a voice.
  for (int i = 0; i < kVoiceCount; ++i) EXPECT_FALSE(GetVoiceBuffer(i));
  sound.Device().FailBufferCreation(true);
  EXPECT_EQ(PlayVoice(-1, 4, 0), -1);  // the duplicate fails
  EXPECT_FALSE(GetVoiceBuffer(0));
  sound.Device().FailBufferCreation(false);
  StopVoice(-1);  // nothing
  StopVoice(kVoiceCount);
}

TEST(WaveEffects, SoundOffPlaysNothing) {
  EXPECT_EQ(IsSoundEnabled(), 0);
  EXPECT_EQ(PlayVoice(-1, 0, 0), -1);
  EXPECT_EQ(PlaySoundEffect(-1, 0, 0), -1);
}

TEST(WaveEffects, ALostSlotBufferIsRefilledAndItsVoicesFreed) {
  OfflineSound sound;
  const std::vector<int16_t> pcm = Samples(200, 5);
  // An odd data size: the refill writes the whole frames the buffer was made with.
  std::string data(reinterpret_cast<const char*>(pcm.data()), pcm.size() * 2);
  // The image is a temporary that is gone after this statement, so the later refill has to come
  // from what the slot itself keeps.
  Load(1, RiffImage(WaveChunk("fmt ", WaveFormatBody(1, 1, 22050, 16)) + WaveChunk("data", data + "x")));
  SoundLockGuard guard;
  std::shared_ptr<AudioBuffer> buffer = GetSoundSlotBuffer(1);
  ASSERT_TRUE(buffer);
  // Of the 401 data bytes, 200 whole frames of 2 bytes are used.
  ASSERT_EQ(buffer->Size(), 400u);
  ASSERT_NE(PlayVoice(-1, 1, kPlayLooping), -1);
  // Marking the voice's duplicate is enough to lose the slot's buffer, since both stand on the
  // same samples.
  GetVoiceBuffer(0)->MarkLost();  // the samples the voice shares with its slot are gone
  RestoreSoundBuffers();
  uint32_t status = 0;
  ASSERT_EQ(buffer->GetStatus(&status), kAudioOk);
  EXPECT_EQ(status & kBufferLost, 0u);
  EXPECT_EQ(std::memcmp(Contents(*buffer).data(), pcm.data(), 400), 0);
  EXPECT_FALSE(GetVoiceBuffer(0));  // it stopped when it was lost
  EXPECT_EQ(GetVoiceId(0), -1);
}

TEST(WaveEffects, TheSoundThreadFreesFinishedVoices) {
  OfflineSound sound;
  Load(0, EncodeWave(Samples(50, 6), 1, 44100));
  // No sound lock is held in this test, as the thread needs it for its pass. The loop below waits
  // up to 500 * 10 ms, five seconds, and ends as soon as the voice is free.
  ASSERT_NE(PlaySoundEffect(-1, 0, 0), -1);
  std::vector<int16_t> out(2 * 100);
  sound.Device().Render(out.data(), 100);
  // The thread's pass runs every 10 ms; give it plenty.
  for (int i = 0; i < 500 && GetVoiceId(0) != -1; ++i) SleepRealMs(10);
  EXPECT_EQ(GetVoiceId(0), -1);
}

TEST(WaveEffects, SoundTermFreesTheSlotsAndSoundInitStartsEmpty) {
  const std::string image = EncodeWave(Samples(100, 7), 1, 44100);
  {
    OfflineSound sound;
    Load(127, image);
    // Looping, so the voice is still busy when the block ends and only SoundTerm can have freed
    // it.
    ASSERT_NE(PlaySoundEffect(31, 127, kPlayLooping), -1);
  }
  EXPECT_FALSE(GetSoundSlotBuffer(127));
  EXPECT_FALSE(GetVoiceBuffer(31));
  OfflineSound again;
  EXPECT_FALSE(GetSoundSlotBuffer(127));
  EXPECT_EQ(GetVoiceId(31), -1);
}

TEST(WaveEffects, FillSoundBufferRefusesNullsAndZeroSizes) {
  OfflineSound sound;
  std::shared_ptr<AudioBuffer> buffer;
  ASSERT_EQ(sound.Device().CreateBuffer(MakePcmFormat(1, 44100, 8), 16, &buffer), kAudioOk);
  const uint8_t bytes[16] = {1, 2, 3};
  DebugCapture lines;
  EXPECT_EQ(FillSoundBuffer(nullptr, 16, bytes), 0);
  EXPECT_EQ(FillSoundBuffer(buffer.get(), 0, bytes), 0);
  EXPECT_EQ(FillSoundBuffer(buffer.get(), 16, nullptr), 0);
  EXPECT_EQ(FillSoundBuffer(buffer.get(), 17, bytes), 0);  // more than the buffer holds
  // Each of the four refused calls writes one line, whichever argument was wrong.
  EXPECT_EQ(lines.Lines(), std::vector<std::string>(4, "Could not fill sound buffer!\n"));
  EXPECT_EQ(FillSoundBuffer(buffer.get(), 16, bytes), 1);
  EXPECT_EQ(Contents(*buffer)[2], 3);
}

TEST(MusicPlayer, CannotStartSoSoundRunsWithoutIt) {
  for (int asked : {0, 1}) {
    SetAudioBackend(AudioBackend::Offline);
    SoundConfig config;
    config.enable = 1;
    // Asking for the music player makes no difference: SoundInit still answers 0 and sound is on.
    config.directMusic = asked;
    ASSERT_EQ(SoundInit(nullptr, config), 0);
    EXPECT_EQ(IsSoundEnabled(), 1) << asked;
    EXPECT_EQ(IsDirectMusicEnabled(), 0) << asked;
    SoundTerm();
    SetAudioBackend(AudioBackend::Sdl);
  }
  DirectMusicPlayer player;
  EXPECT_EQ(player.Init(nullptr, nullptr), 0);
  // Stopping and shutting down must also work on a player whose Init has failed.
  EXPECT_EQ(player.StopAll(), 1);
  EXPECT_EQ(player.Shutdown(), 1);
}
