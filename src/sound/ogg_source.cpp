/*
 * Decodes Ogg Vorbis data into PCM for the ring of a streaming channel. PlayOgg builds a source
 * over a byte stream, opens it and hands it to a channel; Fill then produces each piece through
 * ReadPcm, whose decoder calls pull compressed bytes back through the static callbacks. Open must
 * succeed first, because it sets the format and total length on which the buffer sizes and the
 * end-of-data accounting rest. In this code only PlayOggLocked takes the sound lock itself.
 */
#include "sound/ogg_source.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/debug.h"
#include "sound/byte_stream.h"
#include "sound/sound_state.h"
#include "sound/sound_system.h"

namespace {
// Holes in the data are reported by the decoder once each; a stream that keeps failing is ended.
constexpr int kMaxDecodeErrors = 32;

const char* OpenErrorText(int result) {
  switch (result) {
    case OV_EREAD: return "the data cannot be read";
    case OV_EVERSION: return "an unknown Vorbis version";
    case OV_EBADHEADER: return "a damaged Vorbis header";
    case OV_EFAULT: return "the decoder failed";
    default: return "not Ogg Vorbis data";
  }
}
}  // namespace

OggSource* CreateOggSource(ByteStream* stream) { return new OggSource(stream); }

OggSource::OggSource(ByteStream* stream) : SoundSource(stream) {}

// The decoder state holds this object as its callback argument, so it is cleared here, before the
// base destructor runs.
OggSource::~OggSource() { Close(); }

size_t OggSource::ReadCallback(void* buffer, size_t size, size_t count, void* source) {
  if (size == 0 || count == 0) return 0;
  ByteStream* stream = static_cast<OggSource*>(source)->GetSource();
  // The count is limited before the multiplication so the product cannot overflow, and the result
  // fits the 32-bit length that Read takes. The division below answers whole items, as fread does.
  size_t want = std::min<size_t>(size * std::min<size_t>(count, UINT32_MAX / size), UINT32_MAX);
  return stream->Read(buffer, static_cast<uint32_t>(want)) / size;
}

int OggSource::SeekCallback(void* source, ogg_int64_t offset, int whence) {
  if (whence < 0 || whence > 2) return -1;
  // The decoder wants 0 for success, not the new position. A -1 while it opens makes it treat the
  // stream as unseekable; ov_pcm_total then gives a negative length and Open refuses the sound.
  return static_cast<OggSource*>(source)->GetSource()->Seek(offset, whence) < 0 ? -1 : 0;
}

long OggSource::TellCallback(void* source) {
  return static_cast<long>(static_cast<OggSource*>(source)->GetSource()->Tell());
}

int OggSource::Open(const char* name) {
  // A missing sound stays quiet; one that is there and does not play leaves a debug line.
  if (!stream_->Open(name)) return 0;
  name_ = name ? name : "";
  // The close callback does nothing because the byte stream belongs to the source: ov_clear must
  // not close it, Close does that afterwards.
  ov_callbacks callbacks{ReadCallback, SeekCallback, [](void*) { return 0; }, TellCallback};
  if (int result = ov_open_callbacks(this, &file_, nullptr, 0, callbacks); result != 0) {
    // The library has cleared the decoder state itself.
    std::memset(&file_, 0, sizeof file_);
    return Refuse(OpenErrorText(result));
  }
  // Set only once the decoder holds state to clear. A Refuse before this point skips ov_clear, a
  // later one runs it.
  open_ = true;
  vorbis_info* info = ov_info(&file_, -1);
  if (!info) return Refuse("no stream information");
  if (info->channels < 1 || info->channels > 2) return Refuse("not mono or stereo");
  if (info->rate <= 0) return Refuse("no sample rate");
  // Every link of a chained stream must share the first one's format.
  for (int link = 1; link < ov_streams(&file_); ++link) {
    vorbis_info* other = ov_info(&file_, link);
    if (!other || other->channels != info->channels || other->rate != info->rate)
      return Refuse("its chained streams differ in format");
  }
  ogg_int64_t frames = ov_pcm_total(&file_, -1);
  // A length (from the last page's granule position) whose bytes cannot be counted is damage.
  if (frames < 0 || static_cast<uint64_t>(frames) > UINT64_MAX / (2u * static_cast<uint64_t>(info->channels)))
    return Refuse("its length cannot be read");
  format_ = {};
  format_.formatTag = kWaveFormatPcm;
  format_.channels = static_cast<uint16_t>(info->channels);
  format_.samplesPerSec = static_cast<uint32_t>(info->rate);
  format_.bitsPerSample = 16;
  format_.blockAlign = static_cast<uint16_t>(2 * info->channels);
  format_.avgBytesPerSec =
      static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(info->rate) * format_.blockAlign, UINT32_MAX));
  format_.cbSize = 0;
  totalBytes_ = static_cast<uint64_t>(frames) * format_.blockAlign;
  link_ = 0;
  return 1;
}

int OggSource::Refuse(const char* why) {
  DebugPrintf("Ogg Vorbis source: %s: '%s'\n", why, name_.c_str());
  Close();
  return 0;
}

// Can be called repeatedly: open_ lets ov_clear run once per successful open. The decoder goes
// first, while its stream is still open.
void OggSource::Close() {
  if (open_) {
    ov_clear(&file_);
    open_ = false;
  }
  if (stream_) stream_->Close();
}

int OggSource::Rewind(StreamChannel* channel) {
  SoundSource::Rewind(channel);
  // link_ may still name the last link here. ReadPcm notices the change on its next read and
  // accepts it, since Open made sure that the formats match.
  if (!open_ || ov_pcm_seek(&file_, 0) != 0) return 0;
  return 1;
}

// Sizes one segment from the stream size setting, then the ring from that. With 44100 Hz, 16-bit
// stereo and a setting of 4, a segment is 4 * 44100 * 4 / 8 = 88200 bytes and the ring of 8 is
// 705600.
int OggSource::CalcBufferSize(StreamChannel* channel) {
  channel->flags = 0;
  channel->end = channel->bytesLeft = totalBytes_;
  uint64_t align = format_.blockAlign;
  if (align == 0) return 0;
  uint64_t segment = align * format_.samplesPerSec * static_cast<uint64_t>(ClampedStreamSize(Sound().streamSize)) / 8;
  // Rounds up to whole frames, so no frame is split between segments: a setting of 1 at the same
  // format gives 22050 bytes, which becomes 22052.
  segment = (segment + align - 1) / align * align;
  if (segment == 0 || segment * kSegmentsPerBuffer > kMaxBufferBytes) return 0;
  channel->segmentSize = static_cast<uint32_t>(segment);
  channel->bufferSize = static_cast<uint32_t>(segment * kSegmentsPerBuffer);
  return 1;
}

uint32_t OggSource::ReadPcm(void* buffer, uint32_t n) {
  if (!open_ || format_.blockAlign == 0) return 0;
  char* out = static_cast<char*>(buffer);
  // Only whole frames are asked for: with 4-byte frames, 10 bytes become 8.
  uint32_t wanted = n - n % format_.blockAlign;
  uint32_t done = 0;
  int errors = 0;
  while (done < wanted) {
    int link = link_;
    // One call usually delivers far less than asked, hence the loop. The cap keeps the length
    // within an int; the arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples.
    long got =
        ov_read(&file_, out + done, static_cast<int>(std::min<uint32_t>(wanted - done, 1u << 20)), 0, 2, 1, &link);
    if (got == 0) break;
    // A negative answer reports a hole or bad data and writes nothing, so reading goes on at the
    // same output position until too many have been counted in this call.
    if (got < 0) {
      if (++errors > kMaxDecodeErrors) break;
      continue;
    }
    if (link != link_) {
      vorbis_info* info = ov_info(&file_, link);
      if (!info || info->channels != format_.channels || static_cast<uint32_t>(info->rate) != format_.samplesPerSec)
        break;  // a link of another format ends the stream; its bytes are dropped
      link_ = link;
    }
    done += static_cast<uint32_t>(got);
  }
  return done;
}

// Keeps bytesLeft as the count of PCM bytes before the end and pads what it cannot decode with
// silence. A looping stream with 1000 bytes left and n of 3000 takes 1000, rewinds, then takes
// 2000 from the start. n should be whole frames, since a remainder would look like a break in the
// data.
uint32_t OggSource::Fill(StreamChannel* channel, void* buffer, uint32_t n) {
  if ((channel->flags & kStreamEndOfData) && !(channel->flags & kStreamLooping)) return 0;
  char* out = static_cast<char*>(buffer);
  uint32_t done = 0;
  bool broken = false;
  while (done < n) {
    if (channel->bytesLeft == 0) {
      // A looping stream goes on from its first sample in the same segment.
      if (!(channel->flags & kStreamLooping) || totalBytes_ == 0) break;
      if (!Rewind(channel)) {
        broken = true;
        break;
      }
      channel->bytesLeft = totalBytes_;
      channel->flags &= ~kStreamEndOfData;
    }
    uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(n - done, channel->bytesLeft));
    uint32_t got = ReadPcm(out + done, want);
    done += got;
    channel->bytesLeft -= got;
    // bytesLeft promised these bytes, so a shortfall of a frame or more means the decoder gave up
    // early.
    if (got < want && want >= format_.blockAlign) {
      broken = true;
      break;
    }
    if (got < want) break;  // less than a frame asked for
  }
  FillSilence(channel->format, out + done, n - done);
  if (broken) {
    // The data ends early: the stream ends after what was decoded, looping or not.
    DebugPrintf("Ogg Vorbis source: the data breaks off, the rest is silent: '%s'\n", name_.c_str());
    channel->bytesLeft = 0;
    channel->flags &= ~kStreamLooping;
    // Fill does not advance writtenBytes itself, so this call's bytes are added to get the true
    // end.
    channel->end = channel->writtenBytes + done;
  }
  // Also set for a looping stream that ends exactly with this piece; the next call rewinds and
  // clears it.
  if (channel->bytesLeft == 0) channel->flags |= kStreamEndOfData;
  return done;
}

int32_t PlayOgg(Archive* archive, const char* name, int channel, int loop, int speed, int32_t volume, int32_t pan) {
  if (!IsSoundEnabled()) return -1;
  ByteStream* stream = archive ? CreateArchiveEntryStream(archive) : CreateFileStream();
  if (!stream) return -1;
  OggSource* source = CreateOggSource(stream);
  if (source->Open(name)) {
    int32_t id = StartStreamChannel(channel, source, speed, volume, pan, loop);
    if (id != -1) return id;
  }
  // Reached when either the open or the start fails. In both cases the reference is still held
  // here and must be dropped.
  source->Release();
  return -1;
}

int32_t PlayOggLocked(Archive* archive, const char* name, int channel, int loop, int speed, int32_t volume,
                      int32_t pan) {
  SoundLockGuard guard;
  return PlayOgg(archive, name, channel, loop, speed, volume, pan);
}
