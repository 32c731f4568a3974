/*
 * Provides helpers for files, paths, rectangles and memory, plus a random sequence whose seed is
 * the one piece of state here that callers share, guarded by a lock. The file helpers open a File
 * for each call and either finish with it before returning or hand it to the caller. Path
 * separators are searched for with the Shift-JIS functions, because the second byte of a character
 * can equal a backslash.
 */
#include "base/services.h"

#include <cstring>
#include <mutex>

#include "platform/clock.h"
#include "platform/sjis.h"

namespace {
std::mutex randomLock;
uint32_t randomSeed = 1;
}  // namespace

// Steps the seed under the lock and shifts a private copy outside it, so two threads cannot draw
// the same step. From seed 1 the next seed is 2745024, whose bits 16 to 30 give 41.
int Random() {
  uint32_t seed;
  {
    std::lock_guard guard(randomLock);
    randomSeed = randomSeed * 214013u + 2531011u;
    seed = randomSeed;
  }
  return static_cast<int>((seed >> 16) & 0x7FFF);
}

void SeedRandom(uint32_t seed) {
  std::lock_guard guard(randomLock);
  randomSeed = seed;
}

void TimeCounter::Start() { start_ = TimeGetTime(); }
bool TimeCounter::Elapsed(uint32_t milliseconds) const { return ElapsedMs() >= milliseconds; }
// Unsigned subtraction stays right across a wrap of the clock: start 0xFFFFFFF0 and reading 0x10
// give 32.
uint32_t TimeCounter::ElapsedMs() const { return TimeGetTime() - start_; }

bool FileExists(std::string_view path) { return File::OpenRead(path).IsValid(); }
File OpenFileRead(std::string_view path) { return File::OpenRead(path); }
File CreateFileWrite(std::string_view path) { return File::CreateWrite(path); }
std::optional<std::vector<uint8_t>> LoadWholeFile(std::string_view path) { return ReadWholeFile(path); }

bool ReadFileToBuffer(std::string_view path, void* buffer, size_t size) {
  File f = File::OpenRead(path);
  return f && f.Read(buffer, size) == static_cast<int64_t>(size);
}

bool WriteBufferToFile(std::string_view path, const void* buffer, size_t size) {
  File f = File::CreateWrite(path);
  if (!f) return false;
  bool ok = f.Write(buffer, size);
  // Close stands first so that it is called even after a failed write, and its own failure counts
  // too.
  return f.Close() && ok;
}

// An empty part removes that part, while nullopt keeps it. "C:\data\a.txt" with the extension
// "bak" gives "C:\data\a.bak"; the missing dot is added.
std::string ReplacePathParts(std::string_view path, std::optional<std::string_view> drive,
                             std::optional<std::string_view> directory, std::optional<std::string_view> name,
                             std::optional<std::string_view> extension) {
  constexpr size_t kPartMax = 256;
  std::string_view rest = path;
  std::string_view splitDrive;
  if (rest.size() >= 2 && rest[1] == ':' && static_cast<unsigned char>(rest[0]) < 0x80) {
    splitDrive = rest.substr(0, 2);
    rest.remove_prefix(2);
  }
  std::string_view splitDir;
  size_t sep = SjisFindLastSeparator(rest);
  if (sep != std::string_view::npos) {
    splitDir = rest.substr(0, sep + 1);
    rest.remove_prefix(sep + 1);
  }
  std::string_view splitName = rest;
  std::string_view splitExt;
  size_t dot = SjisFindLast(rest, '.');
  if (dot != std::string_view::npos) {
    splitName = rest.substr(0, dot);
    splitExt = rest.substr(dot);
  }

  std::string_view d = drive.value_or(splitDrive);
  std::string_view dir = SjisTruncate(directory.value_or(splitDir), kPartMax);
  std::string_view n = SjisTruncate(name.value_or(splitName), kPartMax);
  std::string_view e = SjisTruncate(extension.value_or(splitExt), kPartMax);

  std::string out(SjisTruncate(d, 3));
  out += dir;
  if (!dir.empty()) {
    size_t last = SjisFindLastSeparator(dir);
    if (last != dir.size() - 1) out += '\\';
  }
  out += n;
  if (!e.empty() && e[0] != '.') out += '.';
  out += e;
  return out;
}

int HitTestRects(const Rect* rects, int count, int x, int y) {
  for (int i = 0; i < count; ++i)
    if (rects[i].Contains(x, y)) return i;
  return -1;
}

// Works through a 256-byte buffer, so 600 bytes go as 256, 256 and 88. The blocks must not
// overlap, as memcpy requires.
void SwapMemory(void* a, void* b, size_t size) {
  auto* pa = static_cast<unsigned char*>(a);
  auto* pb = static_cast<unsigned char*>(b);
  unsigned char tmp[256];
  while (size > 0) {
    size_t n = std::min(size, sizeof tmp);
    std::memcpy(tmp, pa, n);
    std::memcpy(pa, pb, n);
    std::memcpy(pb, tmp, n);
    pa += n;
    pb += n;
    size -= n;
  }
}
