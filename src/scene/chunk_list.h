// A list of tagged data chunks, parsed from a buffer of records (four-character tag, u32 size
// little-endian, that many bytes of data) or built chunk by chunk.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

struct Chunk {
  Chunk* next = nullptr;
  char tag[4] = {};  // not terminated; a shorter tag is padded with zero bytes
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> data;  // a copy of the record's data; null when the size is 0
};

class ChunkList {
 public:
  using Callback = int (*)(Chunk* chunk, void* data);

  ChunkList() = default;
  ~ChunkList();
  ChunkList(const ChunkList&) = delete;
  ChunkList& operator=(const ChunkList&) = delete;

  // Appends one chunk per record, copying its data. A record whose header or data runs past the end
  // of the buffer ends the list there: the chunks before it are kept and the answer is 0; a buffer
  // that is whole records answers 1.
  int Parse(const uint8_t* buffer, size_t length);
  // Appends an empty chunk tagged with the first (up to) four characters of the string.
  Chunk* AddChunk(const char* tag);
  // Appends a chunk made elsewhere; its next becomes null.
  void Append(std::unique_ptr<Chunk> chunk);
  // The first chunk whose tag equals the string's first four characters, compared as strncmp does,
  // so a shorter string matches only a tag padded with a zero byte where it ends.
  Chunk* Find(const char* tag) const;
  // The sum of callback(chunk, data) over the chunks in order; 0 without a callback.
  int Sum(Callback callback, void* data) const;
  // callback(chunk, data) for one chunk; 0 without a callback.
  static int Apply(Callback callback, Chunk* chunk, void* data);

  Chunk* First() const { return first_; }

 private:
  Chunk* first_ = nullptr;
  Chunk* last_ = nullptr;
};
