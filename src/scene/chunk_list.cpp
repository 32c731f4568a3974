/*
 * Turns a buffer of records into a singly linked list that owns its chunks, then walks that list
 * in order to search or total it. Parse and AddChunk both link through Append, so first_ and last_
 * are either both null or both set and adding a chunk needs no walk. The destructor frees the
 * whole list.
 */
#include "scene/chunk_list.h"

#include <cstring>

namespace {
constexpr size_t kHeaderSize = 8;

uint32_t ReadU32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
}  // namespace

ChunkList::~ChunkList() {
  for (Chunk* c = first_; c;) {
    // The link is read before the delete, since it lies inside the chunk being freed.
    Chunk* next = c->next;
    delete c;
    c = next;
  }
}

int ChunkList::Parse(const uint8_t* buffer, size_t length) {
  if (!buffer) return length == 0 ? 1 : 0;
  size_t at = 0;
  while (at < length) {
    if (length - at < kHeaderSize) return 0;
    const uint32_t size = ReadU32(buffer + at + 4);
    // The check above leaves at least 8 bytes, so the subtraction cannot wrap. With 20 bytes left,
    // a size of 12 passes and 13 fails.
    if (size > length - at - kHeaderSize) return 0;
    auto chunk = std::make_unique<Chunk>();
    std::memcpy(chunk->tag, buffer + at, 4);
    chunk->size = size;
    if (size) {
      chunk->data.reset(new uint8_t[size]);
      std::memcpy(chunk->data.get(), buffer + at + kHeaderSize, size);
    }
    Append(std::move(chunk));
    at += kHeaderSize + size;
  }
  return 1;
}

Chunk* ChunkList::AddChunk(const char* tag) {
  auto chunk = std::make_unique<Chunk>();
  // Stops at the string's end, leaving the remaining tag bytes zero as Find expects.
  for (size_t i = 0; tag && i < sizeof chunk->tag && tag[i]; ++i) chunk->tag[i] = tag[i];
  Chunk* added = chunk.get();
  Append(std::move(chunk));
  return added;
}

void ChunkList::Append(std::unique_ptr<Chunk> chunk) {
  if (!chunk) return;
  Chunk* c = chunk.release();
  c->next = nullptr;
  if (last_)
    last_->next = c;
  else
    first_ = c;
  last_ = c;
}

Chunk* ChunkList::Find(const char* tag) const {
  if (!tag) return nullptr;
  for (Chunk* c = first_; c; c = c->next)
    if (std::strncmp(c->tag, tag, sizeof c->tag) == 0) return c;
  return nullptr;
}

int ChunkList::Sum(Callback callback, void* data) const {
  if (!callback) return 0;
  int sum = 0;
  for (Chunk* c = first_; c; c = c->next) sum += callback(c, data);
  return sum;
}

int ChunkList::Apply(Callback callback, Chunk* chunk, void* data) { return callback ? callback(chunk, data) : 0; }
