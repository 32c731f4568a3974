/*
 * Replaces files by way of a temporary neighbour and reads them back whole under a size limit. The
 * target is touched only by the final rename, so a failed write leaves its old contents in place.
 */
#include "game/save_file.h"

#include "base/debug.h"
#include "platform/file.h"

std::string TemporaryPathFor(std::string_view path) { return std::string(path) + ".tmp"; }

bool ReplaceFileContents(std::string_view path, std::span<const uint8_t> bytes, bool sync) {
  const std::string temporary = TemporaryPathFor(path);
  File file = File::CreateWrite(temporary);
  if (!file) {
    DebugPrintf("save: cannot create %s\n", temporary.c_str());
    return false;
  }
  // A full disk shows in the write or, for data still buffered by the system, in the flush.
  bool written = file.Write(bytes.data(), bytes.size());
  written = written && (!sync || file.Sync());
  // Close comes first in the expression so that it runs even after a failed write; its own failure
  // counts too.
  written = file.Close() && written;
  if (written && RenameFile(temporary, path)) return true;
  DebugPrintf("save: cannot write %s\n", std::string(path).c_str());
  RemoveFile(temporary);
  return false;
}

std::optional<std::vector<uint8_t>> ReadFileBounded(std::string_view path, size_t limit) {
  File file = File::OpenRead(path);
  if (!file) return std::nullopt;
  const int64_t size = file.Size();
  // Checked before the buffer is allocated, so an oversized file costs no memory.
  if (size < 0 || uint64_t(size) > limit) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (file.Read(bytes.data(), bytes.size()) != size) return std::nullopt;
  return bytes;
}
