// Fixed-block memory pools for the many small records of the scenario engine. Requests larger
// than the block size fall through to the general heap; Free tells the two apart.
#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

class MemoryPool {
 public:
  // Every block is a header followed by the payload. On this 64-bit build the header holds a
  // pointer and a flag, and payloads stay pointer-aligned.
  static constexpr size_t kHeaderSize = 16;
  static constexpr uint32_t kBlockAlign = 8;

  MemoryPool(uint32_t blockSize, uint32_t blocksPerChunk);
  ~MemoryPool();
  MemoryPool(const MemoryPool&) = delete;
  MemoryPool& operator=(const MemoryPool&) = delete;

  // Frees every chunk (outstanding blocks included) and starts again with one chunk.
  void Init(uint32_t blockSize, uint32_t blocksPerChunk);
  // A block, or heap memory when the size exceeds the block size or no chunk can be had.
  void* Allocate(size_t size);
  // A block, or nullptr when the size exceeds the block size or no chunk can be had.
  void* AllocBlock(size_t size);
  // Returns a block to the pool, or heap memory to the heap; nullptr and second frees do nothing.
  void Free(void* pointer);
  bool Contains(const void* pointer);
  // Each output is optional. Sizes count the block headers.
  void GetStats(size_t* usedBytes, size_t* freeBytes, size_t* totalBytes, size_t* chunkCount);

  uint32_t BlockSize() const { return blockSize_; }
  uint32_t BlocksPerChunk() const { return blocksPerChunk_; }
  uint32_t LiveCount();

 private:
  struct BlockHeader {
    BlockHeader* next;
    uint32_t inUse;
  };
  static_assert(sizeof(BlockHeader) <= kHeaderSize);

  size_t Stride() const { return kHeaderSize + blockSize_; }
  size_t ChunkBytes() const { return Stride() * blocksPerChunk_; }
  BlockHeader* BlockAt(std::byte* chunk, size_t index) const {
    return reinterpret_cast<BlockHeader*>(chunk + index * Stride());
  }
  bool ContainsLocked(const void* pointer) const;
  std::byte* AllocChunk(uint32_t count);
  void ReleaseChunk(std::byte* chunk);
  void FreeAllChunks();

  std::mutex lock_;
  std::vector<std::byte*> chunks_;
  BlockHeader* freeList_ = nullptr;
  uint32_t blockSize_ = 0;
  uint32_t blocksPerChunk_ = 0;
  uint32_t liveCount_ = 0;
};

// Constructs a T in memory from the pool.
template <typename T, typename... Args>
T* PoolNew(MemoryPool& pool, Args&&... args) {
  void* memory = pool.Allocate(sizeof(T));
  if (!memory) throw std::bad_alloc();
  return new (memory) T(std::forward<Args>(args)...);
}

// Destroys a T made by PoolNew and gives its memory back.
template <typename T>
void PoolDelete(MemoryPool& pool, T* object) {
  if (!object) return;
  object->~T();
  pool.Free(object);
}
