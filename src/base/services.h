// Small services shared by the subsystems: random numbers, time counters, files, paths, lists.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"
#include "platform/rect.h"

// The locked linear congruential generator: 0..32767, seed 1 at start.
int Random();
// Sets the seed (start value 1); the tools use it to reproduce a run.
void SeedRandom(uint32_t seed);

// A start time in milliseconds and a wrap-safe "has this much passed" test.
class TimeCounter {
 public:
  void Start();
  bool Elapsed(uint32_t milliseconds) const;
  uint32_t ElapsedMs() const;

 private:
  uint32_t start_ = 0;
};

// True when path names a regular file that opens for reading.
bool FileExists(std::string_view path);
File OpenFileRead(std::string_view path);
File CreateFileWrite(std::string_view path);
// The whole file, or nullopt when it does not open or read.
std::optional<std::vector<uint8_t>> LoadWholeFile(std::string_view path);
// Reads exactly size bytes from the start of the file; false when it does not open or is shorter.
bool ReadFileToBuffer(std::string_view path, void* buffer, size_t size);
// Writes size bytes to a created or truncated file; false on any failure.
bool WriteBufferToFile(std::string_view path, const void* buffer, size_t size);

// Splits path into drive, directory, name and extension, then joins the given parts, taking the
// split part wherever a given part is nullopt. Shift-JIS aware.
std::string ReplacePathParts(std::string_view path, std::optional<std::string_view> drive,
                             std::optional<std::string_view> directory, std::optional<std::string_view> name,
                             std::optional<std::string_view> extension);

// Index of the first rectangle that contains (x, y), or -1.
int HitTestRects(const Rect* rects, int count, int x, int y);
// Exchanges the contents of two blocks.
void SwapMemory(void* a, void* b, size_t size);

// Singly-linked lists of records whose first field `next` points at the next record.
template <typename Node>
Node* ListAppend(Node* head, Node* node) {
  if (!head) return node;
  Node* last = head;
  while (last->next) last = last->next;
  last->next = node;
  return head;
}

template <typename Node>
Node* ListNth(Node* head, int n) {
  while (head && n-- > 0) head = head->next;
  return head;
}
