/*
 * Drives the stream channels with no real playback: a test fills channel 0 by hand, places the
 * play cursor, runs one ServiceStreams pass and reads what the refill callback recorded. Event 0
 * asks for the next segment and event 1 reports that the end of the data was played.
 * SoundLockGuard is held around these steps, since the cursor, the channel and the event list must
 * not change between placing and checking. The later tests cover ids, volume, backend choice and
 * set-up failures; those that switch the process-wide backend put Sdl back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ogg_fixture.h"
#include "platform/message_box.h"
#include "sound/sound_system.h"

namespace {
std::vector<int> events;
int RecordEvent(StreamChannel*, int event) {
  events.push_back(event);
  return 1;
}

// Channel 0 with a ring of 8 segments of 100 bytes whose cursor only the test moves.
StreamChannel* FakeChannel(uint32_t boundary, uint32_t flags = kStreamStarted) {
  StreamChannel* channel = GetStreamChannel(0);
  channel->buffer = CreateStreamBuffer(MakePcmFormat(1, 44100, 8), 800);
  channel->segmentSize = 100;
  channel->bufferSize = 800;
  // The boundary is the last byte of the segment being played, so 99 stands for the first segment
  // and 799 for the last.
  channel->writeBoundary = boundary;
  channel->playedBytes = 0;
  channel->flags = flags;
  channel->refill = RecordEvent;
  channel->playId = 77;
  events.clear();
  return channel;
}
}  // namespace

// A segment counts as passed once the cursor is beyond its last byte; standing on that byte is not
// enough. From boundary 599 with the cursor at 150, the passed boundaries are 599, 699, 799 and
// 99, which gives 4 refills and leaves 199. With boundary 99 and the cursor at 0, the cursor is
// still inside the first segment, so nothing is due.
TEST(StreamChannels, RefillRuleCatchesUpEveryPassedSegment) {
  OfflineSound sound;
  struct Case {
    uint32_t boundary, play, refills, boundaryAfter;
  };
  const Case cases[] = {
      {99, 150, 1, 199},
      {99, 99, 0, 99},
      {99, 199, 1, 199},
      {99, 0, 0, 99},
      {799, 50, 1, 99},
      {799, 799, 0, 799},
      // More than one segment behind: every passed segment, in order, in the same pass.
      {99, 200, 2, 299},
      {99, 750, 7, 799},
      {599, 150, 4, 199},
  };
  for (const Case& c : cases) {
    SoundLockGuard guard;  // keeps the sound thread out while the cursor is placed
    StreamChannel* channel = FakeChannel(c.boundary);
    channel->buffer->SetCurrentPosition(c.play);
    ServiceStreams();
    EXPECT_EQ(events, std::vector<int>(c.refills, 0)) << c.boundary << " " << c.play;
    EXPECT_EQ(channel->writeBoundary, c.boundaryAfter) << c.boundary << " " << c.play;
    // Played bytes grow by a whole segment per refill, not by the cursor's exact distance.
    EXPECT_EQ(channel->playedBytes, 100u * c.refills);
    CloseStreamChannel(channel);
  }
}

TEST(StreamChannels, EndOfDataClosesOnlyOnceTheEndIsPlayed) {
  OfflineSound sound;
  struct Case {
    uint32_t flags;
    std::vector<int> third;  // events of the pass that refills the third time
  };
  const Case cases[] = {
      {kStreamStarted | kStreamEndOfData, {0, 1}},
      {kStreamStarted, {0}},
      {kStreamStarted | kStreamEndOfData | kStreamLooping, {0}},
  };
  for (const Case& c : cases) {
    SoundLockGuard guard;
    StreamChannel* channel = FakeChannel(99, c.flags);
    // The three passes bring playedBytes to 100, 200 and 300, so only the third goes beyond 250.
    // The end event follows that pass's refill, and it needs the end-of-data flag without the
    // looping flag.
    channel->end = 250;
    for (uint32_t play : {150u, 250u}) {
      channel->buffer->SetCurrentPosition(play);
      ServiceStreams();
    }
    EXPECT_EQ(events, std::vector<int>({0, 0}));
    events.clear();
    channel->buffer->SetCurrentPosition(350);
    ServiceStreams();
    EXPECT_EQ(events, c.third) << c.flags;
    CloseStreamChannel(channel);
  }
}

TEST(StreamChannels, StopRequestsFreeTheChannel) {
  OfflineSound sound;
  SoundLockGuard guard;
  StreamChannel* channel = FakeChannel(99);
  // No channel has this id, so channel 0 must keep its buffer and go on playing.
  StopStream(12345);
  EXPECT_TRUE(channel->buffer);
  EXPECT_EQ(GetStreamState(77), 1);
  EXPECT_EQ(IsStreamPlaying(77), 1);
  StopStream(77);
  EXPECT_FALSE(channel->buffer);
  EXPECT_EQ(channel->playId, -1);
  EXPECT_EQ(channel->flags, 0u);
  EXPECT_EQ(GetStreamState(77), 0);
  // A free channel holds id -1, so asking for -1 must not match it and report a playing stream.
  EXPECT_EQ(IsStreamPlaying(-1), 0);
  FakeChannel(99);
  // Stopping by index answers the index it was given, and does so for -1 and 9 as well.
  EXPECT_EQ(StopStreamChannel(0), 0);
  EXPECT_EQ(FindFreeStreamChannel(), 0);
  EXPECT_EQ(StopStreamChannel(-1), -1);
  EXPECT_EQ(StopStreamChannel(9), 9);
}

TEST(StreamChannels, ALostBufferIsRestoredByTheServicePass) {
  OfflineSound sound;
  SoundLockGuard guard;
  StreamChannel* channel = FakeChannel(99);
  channel->buffer->MarkLost();
  ServiceStreams();
  uint32_t status = 0;
  channel->buffer->GetStatus(&status);
  EXPECT_EQ(status & kBufferLost, 0u);
  CloseStreamChannel(channel);
}

// Ids stay non-negative after the wrap, which keeps -1 free to mean no stream.
TEST(StreamChannels, IdsWrapAt31Bits) {
  OfflineSound sound;
  SetSoundIdCounter(0x7FFFFFFF);
  EXPECT_EQ(NextSoundId(), 0x7FFFFFFF);
  EXPECT_EQ(NextSoundId(), 0);
  EXPECT_EQ(NextSoundId(), 1);
  EXPECT_EQ(GetStreamChannelId(-1), -1);
}

TEST(StreamChannels, VolumeToDecibels) {
  // Between the ends the values equal 1000 * log10(level / 255) cut toward zero: level 25 gives
  // -1008.6, hence -1008. Levels of 0 and below give the floor of -10000, and levels above 255
  // count as 255.
  const std::pair<int, int32_t> table[] = {{0, -10000}, {-5, -10000}, {1, -2406}, {25, -1008},
                                           {128, -299}, {254, -1},    {255, 0},   {300, 0}};
  for (auto [level, volume] : table) EXPECT_EQ(VolumeToDecibels(level), volume) << level;
}

TEST(StreamChannels, SoundOffAnswersWithoutADevice) {
  SetAudioBackend(AudioBackend::None);
  SoundConfig config;
  config.enable = 1;
  // Init answers 0 although no sound is available, so callers must ask IsSoundEnabled to tell the
  // two apart.
  EXPECT_EQ(SoundInit(nullptr, config), 0);
  EXPECT_EQ(IsSoundEnabled(), 0);
  EXPECT_EQ(SetStreamVolume(-1, -500), 1);  // free channels hold id -1
  EXPECT_EQ(SetStreamVolume(5, -500), 0);
  EXPECT_EQ(GetStreamState(5), 0);
  SetMasterVolume(-300);
  SoundTerm();
  SetAudioBackend(AudioBackend::Sdl);
}

TEST(StreamChannels, SoundInitOpensTheOutputOnceAtTheConfiguredRate) {
  // Tests run with SDL's dummy audio driver.
  SetAudioBackend(AudioBackend::Sdl);
  for (int32_t rate : {22050, 44100, 11025}) {
    SoundConfig config;
    config.enable = 1;
    config.sampleRate = rate;
    // The count runs on across the loop, so only the difference shows that one SoundInit opened
    // the output once.
    const uint32_t opensBefore = AudioDeviceOpenCount();
    ASSERT_EQ(SoundInit(nullptr, config), 0);
    if (!IsSoundEnabled()) GTEST_SKIP() << "no SDL audio driver";
    EXPECT_EQ(AudioDeviceOpenCount() - opensBefore, 1u) << rate;
    EXPECT_EQ(SoundDevice()->OutputFormat().samplesPerSec, static_cast<uint32_t>(rate));
    EXPECT_EQ(SoundDevice()->OutputFormat().channels, 2);
    SoundTerm();
  }
}

TEST(StreamChannels, SetUpFailuresShowTheirBoxAndAnswerTheCode) {
  SetAudioBackend(AudioBackend::Offline);
  std::vector<std::string> boxes;
  SetMessageBoxHook([&](std::string_view text, std::string_view caption, unsigned) {
    boxes.push_back(std::string(caption) + ": " + std::string(text));
    return IDOK;
  });
  SoundConfig level;
  level.enable = 1;
  // The level is refused first, so this case fails before its format matters; the next one keeps
  // the default level and fails on its 3 channels.
  level.cooperativeLevel = 9;
  EXPECT_EQ(SoundInit(nullptr, level), kAudioInvalidParam);
  SoundConfig format;
  format.enable = 1;
  format.channels = 3;
  EXPECT_EQ(SoundInit(nullptr, format), kAudioBadFormat);
  EXPECT_EQ(IsSoundEnabled(), 0);
  EXPECT_EQ(boxes, std::vector<std::string>(
                       {"DirectSound: SetCooperativeLevel(1001)", "DirectSound: SetPrimaryFormat(1002)"}));
  SoundTerm();
  // The hook holds a reference to the local boxes, so it has to go before the test returns.
  SetMessageBoxHook(nullptr);
  SetAudioBackend(AudioBackend::Sdl);
}

TEST(StreamChannels, BufferFailureBoxWaitsForTheSoundLock) {
  OfflineSound sound;
  sound.Device().FailBufferCreation(true);
  {
    SoundLockGuard outer;
    // The lock nests: the box has to wait until the outer guard is released, not just the inner
    // one.
    SoundLockGuard inner;
    EXPECT_FALSE(CreateStreamBuffer(MakePcmFormat(2, 22050, 16), 4000));
    EXPECT_TRUE(sound.Boxes().empty());
  }
  ASSERT_EQ(sound.Boxes().size(), 1u);
  // The derived fields follow from the format: 2 channels * 16 bits / 8 = 4 bytes per block, and
  // 22050 * 4 = 88200 bytes per second.
  EXPECT_EQ(sound.Boxes()[0],
            "DirectSound: CreateStreamBuffer(1003)\r\n  wFormatTag=   1\r\n  nChannels=2\r\n  nSamplesPerSec=22050\r\n"
            "  nAvgBytesPerSec=88200\r\n  nBlockAlign=4\r\n  wBitsPerSample=16\r\n  cbSize=0\r\n");
}
