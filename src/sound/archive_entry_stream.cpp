/*
 * Lets a sound source read one archive entry as a byte stream, whether the entry is stored or
 * compressed. Open picks one of two sources: an inflated copy in memory, or the archive's own file
 * handle plus the entry's start offset. Read and Seek then work on a position kept in the stream,
 * and Close returns it to the unopened state so that another entry can be opened.
 */
#include <algorithm>
#include <cstring>

#include "archive/archive.h"
#include "base/debug.h"
#include "base/error.h"
#include "sound/byte_stream.h"

ByteStream* CreateArchiveEntryStream(Archive* archive) { return archive ? new ArchiveEntryStream(archive) : nullptr; }

ArchiveEntryStream::ArchiveEntryStream(Archive* archive) : archive_(archive) {
  int32_t count = 0;
  if (!ArchiveGetDirectory(archive, &count)) {
    std::optional<std::string> folder = ArchiveGetBaseDir(archive);
    archive_ = ArchiveOpenDirectory(folder ? std::optional<std::string_view>(*folder) : std::nullopt);
    ownsArchive_ = true;
  }
}

ArchiveEntryStream::~ArchiveEntryStream() {
  // Close may still call into the archive, so it has to run before the archive is closed.
  Close();
  if (ownsArchive_) ArchiveClose(archive_);
}

int ArchiveEntryStream::Open(const char* name) {
  Close();
  if (!name) return 0;
  try {
    // This lookup by name comes first because the unpacked size, handle and offset asked for below
    // take no name.
    uint64_t size = ArchiveGetSize(archive_, name);
    if (size == 0) return 0;
    if (archive_->GetEntryUnpackedSize() != 0) {
      // Served from memory: a read never depends on which entry the shared archive has current.
      inflated_ = ArchiveLoad(archive_, name);
      compressed_ = true;
      // From here the size counts inflated bytes, the same units as position_.
      size = inflated_.size();
    } else {
      handle_ = ArchiveGetHandle(archive_);
      start_ = static_cast<uint64_t>(ArchiveTell(archive_));
    }
    size_ = size;
    position_ = 0;
    return 1;
  } catch (const ExceptionHandle& e) {
    // The entry is there but cannot be read (an inflate error): the sound stays silent, the line
    // says why.
    DebugPrintf("'%s': %s\n", name, e.message);
    Close();
    return 0;
  }
}

int ArchiveEntryStream::Close() {
  // An entry that inflates to nothing has size_ 0, so compressed_ is tested too. The handle is
  // borrowed and only forgotten below.
  if (size_ != 0 || compressed_ || handle_) ArchiveEndEntry(archive_);
  size_ = 0;
  position_ = 0;
  start_ = 0;
  handle_ = nullptr;
  compressed_ = false;
  inflated_.clear();
  inflated_.shrink_to_fit();
  return 1;
}

uint32_t ArchiveEntryStream::Read(void* buffer, uint32_t n) {
  if (position_ >= size_) return 0;
  // With size 1000, position 900 and n 256, count is 100.
  uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(n, size_ - position_));
  if (compressed_) {
    std::memcpy(buffer, inflated_.data() + position_, count);
  } else {
    if (!handle_ || !*handle_) return 0;
    int64_t got = handle_->ReadAt(buffer, count, static_cast<int64_t>(start_ + position_));
    if (got <= 0) return 0;
    count = static_cast<uint32_t>(got);
  }
  // A short file read advances only by the bytes received, so the next Read continues right after
  // them.
  position_ += count;
  return count;
}

int64_t ArchiveEntryStream::Seek(int64_t offset, int whence) {
  int64_t target = SeekTarget(static_cast<int64_t>(position_), size_, offset, whence);
  if (target < 0) return -1;
  position_ = static_cast<uint64_t>(target);
  return target;
}
