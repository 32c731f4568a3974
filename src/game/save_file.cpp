/*
 * Replaces files through a temporary neighbour and reads them back whole, checking the size before
 * allocating memory.
 */
#include "game/save_file.h"

#include <cstring>

#include "base/debug.h"
#include "platform/file.h"

std::string TemporaryPathFor(std::string_view path) { return std::string(path) + ".tmp"; }

bool ReplaceFileContents(std::string_view path, std::span<const uint8_t> bytes, int* error) {
  int cause = 0;
  if (ReplaceFileThrough(path, TemporaryPathFor(path), bytes, &cause)) return true;
  DebugPrintf("save: cannot write %s: %s\n", std::string(path).c_str(), std::strerror(cause));
  // Written only on failure; callers that don't need the cause pass null.
  if (error) *error = cause;
  return false;
}

std::optional<std::vector<uint8_t>> ReadFileBounded(std::string_view path, size_t limit) {
  File file = File::OpenRead(path);
  if (!file) return std::nullopt;
  const int64_t size = file.Size();
  if (size < 0 || uint64_t(size) > limit) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // A short read fails as a whole, so callers never see a partly filled buffer.
  if (file.Read(bytes.data(), bytes.size()) != size) return std::nullopt;
  return bytes;
}
