/*
 * Hands out fixed-size blocks from chunks taken with malloc, and falls back to malloc for requests
 * the pool cannot serve. Each block is a header followed by its payload, and the free blocks of
 * all chunks form one list through their headers. Allocate pops from that list, adding a chunk
 * when it is empty; Free pushes back, telling pool blocks from malloc ones by address. The chunks,
 * list and live count are shared state guarded by lock_.
 */
#include "base/memory_pool.h"

#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SN_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(SN_ASAN)
#include <sanitizer/asan_interface.h>
// Free payloads are poisoned so that AddressSanitizer sees use after free inside the pool too.
#define SN_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define SN_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define SN_POISON(address, size) ((void)(address), (void)(size))
#define SN_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace {
// Rounded up to keep payloads pointer-aligned (13 becomes 16).
uint32_t RoundBlockSize(uint32_t size) {
  constexpr uint32_t kAlign = MemoryPool::kBlockAlign;
  // Without this clamp, adding kAlign - 1 below could wrap round to a tiny size.
  if (size > UINT32_MAX - kAlign) size = UINT32_MAX - kAlign;
  return (size + kAlign - 1) / kAlign * kAlign;
}
}  // namespace

MemoryPool::MemoryPool(uint32_t blockSize, uint32_t blocksPerChunk) { Init(blockSize, blocksPerChunk); }

MemoryPool::~MemoryPool() {
  std::lock_guard guard(lock_);
  FreeAllChunks();
}

void MemoryPool::Init(uint32_t blockSize, uint32_t blocksPerChunk) {
  std::lock_guard guard(lock_);
  // Pool blocks handed out earlier become invalid. The chunks go before the sizes change, because
  // ReleaseChunk takes their length from ChunkBytes().
  FreeAllChunks();
  blocksPerChunk_ = blocksPerChunk;
  blockSize_ = RoundBlockSize(blockSize);
  liveCount_ = 0;
  chunks_.reserve(8);
  // On failure the list stays empty and AllocBlock tries again on demand.
  if (std::byte* chunk = AllocChunk(blocksPerChunk_)) {
    chunks_.push_back(chunk);
    freeList_ = BlockAt(chunk, 0);
  }
}

void* MemoryPool::Allocate(size_t size) {
  if (void* block = AllocBlock(size)) return block;
  return std::malloc(size ? size : 1);
}

void* MemoryPool::AllocBlock(size_t size) {
  if (size > blockSize_) return nullptr;
  std::lock_guard guard(lock_);
  if (!freeList_) {
    std::byte* chunk = AllocChunk(blocksPerChunk_);
    if (!chunk) return nullptr;
    // Growing the vector can throw; the chunk is then given back, and the null answer sends
    // Allocate to malloc.
    try {
      chunks_.push_back(chunk);
    } catch (const std::bad_alloc&) {
      ReleaseChunk(chunk);
      return nullptr;
    }
    freeList_ = BlockAt(chunk, 0);
  }
  BlockHeader* block = freeList_;
  freeList_ = block->next;
  block->next = nullptr;
  block->inUse = 1;
  ++liveCount_;
  std::byte* payload = reinterpret_cast<std::byte*>(block) + kHeaderSize;
  SN_UNPOISON(payload, blockSize_);
  return payload;
}

void MemoryPool::Free(void* pointer) {
  if (!pointer) return;
  std::lock_guard guard(lock_);
  if (!ContainsLocked(pointer)) {
    std::free(pointer);
    return;
  }
  // The pointer must be the exact payload address AllocBlock answered, as the header is found by
  // stepping back from it.
  auto* block = reinterpret_cast<BlockHeader*>(static_cast<std::byte*>(pointer) - kHeaderSize);
  // A block already free is left alone; pushing it twice would tie the list into a loop.
  if (!block->inUse) return;
  SN_POISON(pointer, blockSize_);
  block->inUse = 0;
  block->next = freeList_;
  freeList_ = block;
  if (liveCount_ > 0) --liveCount_;
  // Once nothing is live, only the first chunk is kept. The old list may run through released
  // chunks, so it is relinked in address order.
  if (liveCount_ == 0 && chunks_.size() > 1) {
    for (size_t i = 1; i < chunks_.size(); ++i) ReleaseChunk(chunks_[i]);
    chunks_.resize(1);
    std::byte* first = chunks_[0];
    for (uint32_t i = 0; i < blocksPerChunk_; ++i) {
      BlockAt(first, i)->next = i + 1 < blocksPerChunk_ ? BlockAt(first, i + 1) : nullptr;
    }
    freeList_ = BlockAt(first, 0);
  }
}

bool MemoryPool::Contains(const void* pointer) {
  std::lock_guard guard(lock_);
  return ContainsLocked(pointer);
}

// The caller holds lock_.
bool MemoryPool::ContainsLocked(const void* pointer) const {
  auto address = reinterpret_cast<uintptr_t>(pointer);
  for (std::byte* chunk : chunks_) {
    auto start = reinterpret_cast<uintptr_t>(chunk);
    // Subtracting avoids computing an end address that could overflow.
    if (address >= start && address - start < ChunkBytes()) return true;
  }
  return false;
}

void MemoryPool::GetStats(size_t* usedBytes, size_t* freeBytes, size_t* totalBytes, size_t* chunkCount) {
  // Taken under the lock: the figures are read while another thread may allocate.
  std::lock_guard guard(lock_);
  size_t total = ChunkBytes() * chunks_.size();
  // With 2 chunks of 100 blocks and 30 live, 170 are free. Used bytes include the headers; blocks
  // from the malloc fallback are not counted.
  size_t freeBlocks = size_t{blocksPerChunk_} * chunks_.size() - liveCount_;
  size_t free = freeBlocks * Stride();
  if (usedBytes) *usedBytes = total - free;
  if (freeBytes) *freeBytes = free;
  if (totalBytes) *totalBytes = total;
  if (chunkCount) *chunkCount = chunks_.size();
}

uint32_t MemoryPool::LiveCount() {
  std::lock_guard guard(lock_);
  return liveCount_;
}

std::byte* MemoryPool::AllocChunk(uint32_t count) {
  // Keeps Stride() * count from overflowing.
  if (count == 0 || count > SIZE_MAX / Stride()) return nullptr;
  auto* chunk = static_cast<std::byte*>(std::malloc(Stride() * count));
  if (!chunk) return nullptr;
  for (uint32_t i = 0; i < count; ++i) {
    BlockHeader* block = BlockAt(chunk, i);
    block->next = i + 1 < count ? BlockAt(chunk, i + 1) : nullptr;
    block->inUse = 0;
    // Only payloads are poisoned, as the list still reads the headers.
    SN_POISON(reinterpret_cast<std::byte*>(block) + kHeaderSize, blockSize_);
  }
  return chunk;
}

void MemoryPool::ReleaseChunk(std::byte* chunk) {
  SN_UNPOISON(chunk, ChunkBytes());
  std::free(chunk);
}

void MemoryPool::FreeAllChunks() {
  for (std::byte* chunk : chunks_) ReleaseChunk(chunk);
  chunks_.clear();
  freeList_ = nullptr;
}
