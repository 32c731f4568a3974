// Start and stop storms on the four channels while the sound thread refills them, a mixing thread
// renders and another thread asks for states and sets volumes. Run long under ThreadSanitizer
// (SN_SOAK_MS), briefly otherwise.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <random>
#include <thread>

#include "archive/archive.h"
#include "archive/archive_writer.h"
#include "ogg_fixture.h"
#include "platform/clock.h"
#include "sound/ogg_source.h"
#include "support/test_support.h"

TEST(SoundSoak, StartStopStormsOnFourChannels) {
  uint32_t duration = 1500;
  if (const char* ms = std::getenv("SN_SOAK_MS")) duration = static_cast<uint32_t>(std::atoi(ms));
  TempDir dir;
  std::string shortOgg = EncodeOgg(TonePcm(2, 44100, 9000, 1), 2, 44100, 1);
  std::string longOgg = EncodeOgg(TonePcm(1, 22050, 30000, 2), 1, 22050, 2);
  // Half of the long file, so that the storms also meet a stream that breaks off early.
  std::string cut = longOgg.substr(0, longOgg.size() / 2);
  std::vector<std::string> files = {dir.Write("short.ogg", shortOgg), dir.Write("long.ogg", longOgg),
                                    dir.Write("cut.ogg", cut)};
  ArchiveWriter writer;
  std::string error;
  ASSERT_TRUE(writer.AddFile("se/short.ogg", std::vector<uint8_t>(shortOgg.begin(), shortOgg.end()), &error));
  ASSERT_TRUE(writer.AddFile("bgm/long.ogg", std::vector<uint8_t>(longOgg.begin(), longOgg.end()), &error));
  ASSERT_TRUE(writer.WriteFile(dir.Prefix() + "sound.saf", &error));
  Archive* archive = OpenArchive(dir.Prefix() + "sound.saf");
  ASSERT_TRUE(archive);
  {
    // A stream size of 1 gives the shortest segments, about an eighth of a second, so refills come
    // often.
    OfflineSound sound(44100, 1);
    std::atomic<bool> done{false};
    std::atomic<int32_t> lastId{-1};
    std::thread mixer([&] {
      std::vector<int16_t> out(2 * 441);
      while (!done.load()) {
        // No sound lock is taken here, so rendering is free to overlap starts, stops and refills.
        sound.Device().Render(out.data(), 441);
        SleepRealMs(1);
      }
    });
    std::thread asker([&] {
      std::mt19937 random(2);
      while (!done.load()) {
        int32_t id = lastId.load();
        // The answers are dropped because the stream may have been stopped since its id was read;
        // only the overlap of the calls matters.
        GetStreamState(id);
        IsStreamPlaying(id);
        SetStreamVolume(id, -static_cast<int32_t>(random() % 3000));
        GetStreamChannelId(static_cast<int>(random() % 4));
        SetMasterVolume(-static_cast<int32_t>(random() % 500));
      }
    });
    std::mt19937 random(1);
    uint32_t start = TimeGetTime();
    int started = 0;
    while (TimeGetTime() - start < duration) {
      // Gives -1 to 3, where -1 asks for a free channel and the others name one that may be busy.
      int channel = static_cast<int>(random() % 5) - 1;
      int loop = static_cast<int>(random() % 2);
      int32_t id;
      switch (random() % 4) {
        case 0: id = PlayOggLocked(archive, "se/short.ogg", channel, loop, kNormalSpeed, 0, 0); break;
        case 1: id = PlayOggLocked(archive, "bgm/long.ogg", channel, loop, 3000 + random() % 3000, -300, 500); break;
        default: id = PlayOggLocked(nullptr, files[random() % files.size()].c_str(), channel, loop, kNormalSpeed, 0, 0);
      }
      started += id != -1;
      // The asker keeps the last id that worked; a refused start does not replace it.
      if (id != -1) lastId.store(id);
      SleepRealMs(random() % 15);
      // Half of the draws stop nothing, so streams pile up and some starts find their channel
      // taken. After a refused start, id is -1 here.
      switch (random() % 6) {
        case 0: StopStream(id); break;
        case 1: StopStreamChannel(static_cast<int>(random() % 4)); break;
        case 2: StopAllStreams(); break;
        default: break;
      }
    }
    done.store(true);
    // Both threads hold references to sound, done and lastId, so they must be joined before the
    // block ends.
    mixer.join();
    asker.join();
    StopAllStreams();
    // Without this, a run in which no stream started would pass.
    EXPECT_GT(started, 0);
    for (int i = 0; i < kStreamChannelCount; ++i) EXPECT_EQ(GetStreamChannelId(i), -1);
    EXPECT_TRUE(sound.Boxes().empty());
  }
  // Closed only after the block has taken the sound layer down, so no stream can still be reading
  // from it.
  ArchiveClose(archive);
}
