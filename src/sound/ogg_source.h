// The Ogg Vorbis source: decodes with libvorbisfile over a byte stream into a streaming channel,
// and the one entry that opens a file or an archive entry and starts it.
#pragma once
#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <string>

#include "sound/stream.h"

class Archive;

class OggSource : public SoundSource {
 public:
  explicit OggSource(ByteStream* stream);
  ~OggSource() override;

  int Open(const char* name) override;
  uint32_t Fill(StreamChannel* channel, void* buffer, uint32_t bytes) override;
  uint64_t GetTotalBytes() override { return totalBytes_; }
  int CalcBufferSize(StreamChannel* channel) override;
  int Rewind(StreamChannel* channel) override;
  void Close();
  // Decodes up to n bytes (whole frames); fewer only at the end of the data or when it cannot be
  // decoded any further.
  uint32_t ReadPcm(void* buffer, uint32_t n);

 private:
  static size_t ReadCallback(void* buffer, size_t size, size_t count, void* source);
  static int SeekCallback(void* source, ogg_int64_t offset, int whence);
  static long TellCallback(void* source);
  // Writes the debug line of a sound that is there but does not open, closes, answers 0.
  int Refuse(const char* why);

  OggVorbis_File file_{};
  bool open_ = false;
  uint64_t totalBytes_ = 0;
  int link_ = 0;
  std::string name_;  // as opened, for the debug lines
};

// Takes over the stream reference.
OggSource* CreateOggSource(ByteStream* stream);

// Plays the named Ogg Vorbis entry of the archive, or the file when no archive is given, on the
// channel (-1: the lowest free one): the play id, or -1 when sound is off, the sound does not open
// or no channel takes it.
int32_t PlayOgg(Archive* archive, const char* name, int channel, int loop, int speed, int32_t volume, int32_t pan);
// PlayOgg inside the sound lock: the entry the front end uses.
int32_t PlayOggLocked(Archive* archive, const char* name, int channel, int loop, int speed, int32_t volume,
                      int32_t pan);
