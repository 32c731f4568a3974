/*
 * Drives the audio device through its public calls and compares the exact samples, byte cursors
 * and result codes that come back. The fixture tests pull the mix by hand with Render, so their
 * output depends on the frames requested and not on time; the plain tests at the end select no
 * backend or the SDL one, where a callback does the pulling. The backend choice is shared state
 * read when a device is created, so it is set before CreateAudioDevice, and tests that pick
 * another one put Sdl back for those that follow.
 */
#include "platform/audio_device.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/clock.h"

namespace {
class OfflineDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    SetAudioBackend(AudioBackend::Offline);
    device_ = CreateAudioDevice();
    ASSERT_TRUE(device_);
    ASSERT_EQ(device_->SetOutputFormat(MakePcmFormat(2, 44100, 16)), kAudioOk);
  }
  // Runs even when an ASSERT in SetUp or the test body has failed. The device itself is a member,
  // so it is destroyed with the fixture, after this switch.
  void TearDown() override { SetAudioBackend(AudioBackend::Sdl); }

  // Uses EXPECT because gtest's ASSERT macros return without a value and so only compile in void
  // functions.
  std::shared_ptr<AudioBuffer> Make(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t bytes) {
    std::shared_ptr<AudioBuffer> buffer;
    EXPECT_EQ(device_->CreateBuffer(MakePcmFormat(channels, rate, bits), bytes, &buffer), kAudioOk);
    return buffer;
  }
  // Copies through Lock, splitting the data at the ring's end: the first na bytes go to a, the
  // other nb to b. A failed ASSERT leaves only this helper; the calling test continues.
  static void Write(AudioBuffer& buffer, uint32_t offset, const void* data, uint32_t bytes) {
    void *a, *b;
    uint32_t na, nb;
    ASSERT_EQ(buffer.Lock(offset, bytes, &a, &na, &b, &nb), kAudioOk);
    std::memcpy(a, data, na);
    if (nb) std::memcpy(b, static_cast<const char*>(data) + na, nb);
    ASSERT_EQ(buffer.Unlock(a, na, b, nb), kAudioOk);
  }
  // Two samples per frame, as SetUp chose stereo output: even indexes are left, odd ones right.
  std::vector<int16_t> Render(uint32_t frames) {
    std::vector<int16_t> out(frames * 2);
    device_->Render(out.data(), frames);
    return out;
  }
  // The position is in bytes, not frames or samples.
  static uint32_t Cursor(const AudioBuffer& buffer) {
    uint32_t play = 0;
    EXPECT_EQ(buffer.GetCurrentPosition(&play, nullptr), kAudioOk);
    return play;
  }

  std::unique_ptr<AudioDevice> device_;
};
}  // namespace

TEST_F(OfflineDevice, EqualRateAtFullVolumeIsBitExact) {
  auto buffer = Make(2, 44100, 16, 400);
  std::vector<int16_t> samples(200);
  for (int i = 0; i < 200; ++i) samples[i] = static_cast<int16_t>(i * 321 - 30000);
  Write(*buffer, 0, samples.data(), 400);
  ASSERT_EQ(buffer->Play(false), kAudioOk);
  // The buffer's 400 bytes are 100 stereo frames, or 200 samples. Rendering 150 frames runs 50
  // past its end, which gives 100 zero samples.
  auto out = Render(150);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(out[i], samples[i]) << i;
  for (int i = 200; i < 300; ++i) EXPECT_EQ(out[i], 0) << i;  // stopped at its end
  uint32_t status = 0;
  buffer->GetStatus(&status);
  EXPECT_EQ(status & kBufferPlaying, 0u);
}

// Two buffers sum; what leaves the 16-bit range is clipped at its edges, never wrapped around.
TEST_F(OfflineDevice, ASumBeyondTheRangeClipsAtItsEdges) {
  const int16_t a[] = {30000, -30000, 20000, 32767, -32768, 100, 0};
  const int16_t b[] = {30000, -30000, -20001, 1, -1, -100, -32768};
  // 30000 + 30000 = 60000 becomes 32767, where wrapping would give -5536. The fourth and fifth
  // pairs go over by exactly one, and the last reaches -32768 without clipping.
  const int16_t sum[] = {32767, -32768, -1, 32767, -32768, 0, -32768};
  std::vector<int16_t> left(14), right(14);
  for (int i = 0; i < 14; ++i) {  // both sides alike, seven frames: more than one block of eight samples
    left[i] = a[i / 2];
    right[i] = b[i / 2];
  }
  auto first = Make(2, 44100, 16, 28), second = Make(2, 44100, 16, 28);
  Write(*first, 0, left.data(), 28);
  Write(*second, 0, right.data(), 28);
  first->Play(false);
  second->Play(false);
  auto out = Render(7);
  for (int i = 0; i < 14; ++i) EXPECT_EQ(out[i], sum[i / 2]) << i;
}

TEST_F(OfflineDevice, CursorAdvancesAtTheBuffersRateAndWraps) {
  struct Case {
    uint32_t rate;
    uint16_t channels, bits;
    // expectedFrame is outFrames * rate / 44100, rounded down, modulo 1000. At 22050 Hz, 4410
    // output frames consume 2205, which leaves 205 after two wraps; at 11025 Hz, 882 consume
    // 220.5, reported as 220.
    uint32_t outFrames, expectedFrame;
  };
  // 1000 frames of ring; the cursor moves in whole frames of the buffer's own rate.
  for (const Case& c : {Case{44100, 2, 16, 441, 441}, Case{22050, 1, 16, 4410, 205}, Case{11025, 1, 8, 882, 220},
                        Case{44100, 1, 16, 1300, 300}, Case{88200, 2, 16, 441, 882}}) {
    uint32_t align = c.channels * c.bits / 8;
    auto buffer = Make(c.channels, c.rate, c.bits, 1000 * align);
    buffer->Play(true);
    Render(c.outFrames);
    EXPECT_EQ(Cursor(*buffer), c.expectedFrame * align) << c.rate;
    EXPECT_EQ(Cursor(*buffer) % align, 0u);
  }
}

TEST_F(OfflineDevice, VolumeAndPanInHundredthsOfADecibel) {
  auto buffer = Make(1, 44100, 16, 200);
  std::vector<int16_t> ones(100, 10000);
  Write(*buffer, 0, ones.data(), 200);
  struct Case {
    int32_t volume, pan;
    int left, right;
  };
  // The gain is 10^(value / 2000): -600 gives 0.501, so 10000 becomes 5012, and -2000 gives 0.1. A
  // positive pan lowers the left side, a negative one the right. Volume and pan multiply: in the
  // last case the right side gets 0.1 * 0.1, hence 100.
  for (const Case& c : {Case{0, 0, 10000, 10000}, Case{-600, 0, 5012, 5012}, Case{-10000, 0, 0, 0},
                        Case{0, 2000, 1000, 10000}, Case{0, -10000, 10000, 0}, Case{-2000, -2000, 1000, 100}}) {
    ASSERT_EQ(buffer->SetVolume(c.volume), kAudioOk);
    ASSERT_EQ(buffer->SetPan(c.pan), kAudioOk);
    buffer->SetCurrentPosition(0);
    buffer->Play(true);
    auto out = Render(4);
    EXPECT_EQ(out[2], c.left) << c.volume << " " << c.pan;
    EXPECT_EQ(out[3], c.right) << c.volume << " " << c.pan;
  }
  // Volume only attenuates, so anything above 0 is refused, as is a pan beyond 10000.
  EXPECT_EQ(buffer->SetVolume(1), kAudioInvalidParam);
  EXPECT_EQ(buffer->SetPan(10001), kAudioInvalidParam);
  // The buffer is still looping at an audible level from the last case, so the silence comes from
  // the master volume.
  device_->SetMasterVolume(-10000);
  EXPECT_EQ(Render(1)[0], 0);
}

TEST_F(OfflineDevice, LockWrapsIntoASecondRegionAndHoldsTheRingsBytes) {
  auto buffer = Make(1, 44100, 8, 100);
  std::vector<uint8_t> data(30);
  for (int i = 0; i < 30; ++i) data[i] = static_cast<uint8_t>(i);
  // Bytes 0 to 14 land at offsets 85 to 99, and 15 to 29 wrap to offsets 0 to 14.
  Write(*buffer, 85, data.data(), 30);
  void *a, *b;
  uint32_t na, nb;
  // Region a covers offsets 80 to 99 and b covers 0 to 19. So a[0] was never written, a[5] is
  // offset 85 with the first byte, and b[14] holds the last one, 29.
  ASSERT_EQ(buffer->Lock(80, 40, &a, &na, &b, &nb), kAudioOk);
  EXPECT_EQ(na, 20u);
  EXPECT_EQ(nb, 20u);
  EXPECT_EQ(static_cast<uint8_t*>(a)[0], 0x80);  // a new 8-bit buffer is silence
  EXPECT_EQ(static_cast<uint8_t*>(a)[5], 0);
  EXPECT_EQ(static_cast<uint8_t*>(b)[14], 29);
  void *c, *d;
  uint32_t nc, nd;
  EXPECT_EQ(buffer->Lock(0, 10, &c, &nc, &d, &nd), kAudioAlreadyLocked);
  ASSERT_EQ(buffer->Unlock(a, na, b, nb), kAudioOk);
  // Valid offsets end at 99, and a lock may not exceed the ring's 100 bytes. The third call wraps
  // but gives nowhere to return the second region.
  EXPECT_EQ(buffer->Lock(100, 1, &a, &na, &b, &nb), kAudioInvalidParam);
  EXPECT_EQ(buffer->Lock(0, 101, &a, &na, &b, &nb), kAudioInvalidParam);
  EXPECT_EQ(buffer->Lock(90, 20, &a, &na, nullptr, nullptr), kAudioInvalidParam);
}

TEST_F(OfflineDevice, DuplicatesShareSamplesButNotCursors) {
  auto original = Make(1, 44100, 16, 20);
  std::shared_ptr<AudioBuffer> copy;
  ASSERT_EQ(device_->DuplicateBuffer(*original, &copy), kAudioOk);
  std::vector<int16_t> data{1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000};
  // Written through the original after the copy was made, yet heard from the copy, so both use one
  // sample store.
  Write(*original, 0, data.data(), 20);
  copy->SetPan(kPanRight);
  copy->Play(false);
  auto out = Render(3);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 1000);
  EXPECT_EQ(out[5], 3000);
  // Three mono 16-bit frames of two bytes each; the original was never played and stays at 0.
  EXPECT_EQ(Cursor(*copy), 6u);
  EXPECT_EQ(Cursor(*original), 0u);
  original.reset();
  EXPECT_EQ(Render(1)[1], 4000);  // the copy keeps the samples alive
}

TEST_F(OfflineDevice, RefusesFormatsAndSizesItCannotPlay) {
  std::shared_ptr<AudioBuffer> buffer;
  WaveFormat three = MakePcmFormat(3, 44100, 16);
  WaveFormat bits24 = MakePcmFormat(2, 44100, 24);
  WaveFormat slow = MakePcmFormat(2, 50, 16);
  WaveFormat odd = MakePcmFormat(2, 44100, 16);
  // Two 16-bit channels need 4 bytes a frame, so this format contradicts itself.
  odd.blockAlign = 3;
  for (const WaveFormat& f : {three, bits24, slow, odd})
    EXPECT_EQ(device_->CreateBuffer(f, 400, &buffer), kAudioBadFormat);
  WaveFormat fine = MakePcmFormat(2, 44100, 16);
  // 401 bytes is not a whole number of 4-byte frames.
  EXPECT_EQ(device_->CreateBuffer(fine, 401, &buffer), kAudioInvalidParam);
  EXPECT_EQ(device_->CreateBuffer(fine, 0, &buffer), kAudioInvalidParam);
  EXPECT_EQ(device_->CreateBuffer(fine, kMaxBufferBytes + 4, &buffer), kAudioInvalidParam);
  EXPECT_FALSE(buffer);
  device_->FailBufferCreation(true);
  EXPECT_EQ(device_->CreateBuffer(fine, 400, &buffer), kAudioOutOfMemory);
}

TEST_F(OfflineDevice, ALostBufferIsSilentUntilRestored) {
  auto buffer = Make(1, 44100, 16, 20);
  std::vector<int16_t> data(10, 1234);
  Write(*buffer, 0, data.data(), 20);
  buffer->Play(true);
  buffer->MarkLost();
  uint32_t status = 0;
  buffer->GetStatus(&status);
  // Compares the whole status, so losing the buffer must also have cleared the playing flag.
  EXPECT_EQ(status, kBufferLost);
  EXPECT_EQ(Render(1)[0], 0);
  void *a, *b;
  uint32_t na, nb;
  EXPECT_EQ(buffer->Lock(0, 2, &a, &na, &b, &nb), kAudioBufferLost);
  EXPECT_EQ(buffer->Play(true), kAudioBufferLost);
  EXPECT_EQ(buffer->Restore(), kAudioOk);
  EXPECT_EQ(buffer->Play(true), kAudioOk);
  EXPECT_EQ(Render(1)[0], 0);  // restored as silence
  // Written while the buffer loops; with all ten samples equal, the cursor's place does not
  // matter.
  Write(*buffer, 0, data.data(), 20);
  EXPECT_EQ(Render(1)[0], 1234);
}

TEST(AudioDevice, NoBackendMeansNoDevice) {
  SetAudioBackend(AudioBackend::None);
  EXPECT_FALSE(CreateAudioDevice());
  SetAudioBackend(AudioBackend::Sdl);
}

TEST(AudioDevice, SdlDeviceOpensAtTheFormatAskedForAndReopensOnlyForAnother) {
  SetAudioBackend(AudioBackend::Sdl);
  // Opens are counted across devices, so the checks compare with a starting value and not with
  // fixed totals.
  uint32_t opens = AudioDeviceOpenCount();
  auto device = CreateAudioDevice(MakePcmFormat(1, 22050, 16));
  if (!device) GTEST_SKIP() << "no SDL audio driver";
  EXPECT_EQ(AudioDeviceOpenCount(), opens + 1);
  EXPECT_EQ(device->OutputFormat().samplesPerSec, 22050u);
  EXPECT_EQ(device->OutputFormat().channels, 1);
  ASSERT_EQ(device->SetOutputFormat(MakePcmFormat(1, 22050, 16)), kAudioOk);
  EXPECT_EQ(AudioDeviceOpenCount(), opens + 1);
  ASSERT_EQ(device->SetOutputFormat(MakePcmFormat(2, 22050, 16)), kAudioOk);
  EXPECT_EQ(AudioDeviceOpenCount(), opens + 2);
  // A refused format must leave the current one in force, so the channel count stays 2.
  EXPECT_EQ(device->SetOutputFormat(MakePcmFormat(3, 22050, 16)), kAudioBadFormat);
  EXPECT_EQ(device->OutputFormat().channels, 2);
  device.reset();
  // A format the output cannot take leaves the device at its default, for SetOutputFormat to refuse.
  opens = AudioDeviceOpenCount();
  device = CreateAudioDevice(MakePcmFormat(2, 22050, 8));
  ASSERT_TRUE(device);
  EXPECT_EQ(AudioDeviceOpenCount(), opens + 1);
  EXPECT_EQ(device->OutputFormat().samplesPerSec, 44100u);
  EXPECT_EQ(device->SetOutputFormat(MakePcmFormat(2, 22050, 8)), kAudioBadFormat);
}

TEST(AudioDevice, SdlDeviceMixesInItsCallback) {
  // Tests run with SDL's dummy audio driver, which calls back in real time.
  SetAudioBackend(AudioBackend::Sdl);
  auto device = CreateAudioDevice();
  if (!device) GTEST_SKIP() << "no SDL audio driver";
  ASSERT_EQ(device->SetOutputFormat(MakePcmFormat(2, 22050, 16)), kAudioOk);
  ASSERT_EQ(device->StartOutput(), kAudioOk);
  std::shared_ptr<AudioBuffer> buffer;
  ASSERT_EQ(device->CreateBuffer(MakePcmFormat(2, 22050, 16), 4 * 22050, &buffer), kAudioOk);
  buffer->Play(true);
  uint32_t play = 0;
  // Waits up to 400 * 5 ms, about two seconds, and stops at the first movement. The ring holds one
  // second of sound and loops, so playback cannot run out while polling.
  for (int i = 0; i < 400 && play == 0; ++i) {
    buffer->GetCurrentPosition(&play, nullptr);
    SleepRealMs(5);
  }
  EXPECT_GT(play, 0u);
  device->StopOutput();
}
