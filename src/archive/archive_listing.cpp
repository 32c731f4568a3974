/*
 * Walks a packed archive's directory and lists its files with full paths. Version 3 is flat, so
 * its records are simply taken in order; later versions start at the root folder in record 0 and
 * follow each folder's range of children with an explicit stack. seen_ marks the records already
 * reached, which keeps each one to a single visit and makes the walk end even when folders point
 * back at each other.
 */
#include "archive/archive_listing.h"

#include <cstring>

#include "archive/packed_archive.h"

namespace {
class Lister {
 public:
  explicit Lister(const PackedArchive& archive) : archive_(archive) {
    archive_.GetDirectory(&count_);
    seen_.assign(static_cast<size_t>(count_), false);
  }

  std::vector<ArchiveListing> Run() {
    if (archive_.Version() == 3) {
      for (int32_t i = 0; i < count_; ++i) Add(i, "");
    } else if (count_ > 0) {
      seen_[0] = true;
      Walk(0, "");
    }
    return std::move(out_);
  }

 private:
  // The record's name without padding or folder mark; nullopt for a name outside the pool.
  std::optional<std::string> Name(int32_t index) const {
    const uint8_t* record = archive_.Record(index);
    if (archive_.Version() == 6) {
      uint32_t offset;
      std::memcpy(&offset, record, sizeof offset);
      const char* name = archive_.PoolName(offset);
      return name ? std::optional<std::string>(name) : std::nullopt;
    }
    std::string name(reinterpret_cast<const char*>(record), archive_.RecordSize() - 12);
    if (archive_.Version() != 3) name[0] = static_cast<char>(name[0] & ~kArchiveFolderBit);
    // For a name of spaces only, find_last_not_of answers npos, and npos + 1 is 0, so the whole
    // name goes.
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
  }

  void Add(int32_t index, const std::string& prefix) {
    auto name = Name(index);
    if (!name) return;
    PackedArchive::Fields f = archive_.RecordFields(index);
    out_.push_back({prefix + *name, index, f.storedSize, f.unpackedSize});
  }

  // Depth first without recursion: a damaged directory can nest thousands of folders.
  void Walk(int32_t root, const std::string& rootPrefix) {
    struct Level {
      uint32_t next;
      uint32_t end;
      std::string prefix;
    };
    std::vector<Level> stack;
    auto enter = [&](int32_t folder, std::string prefix) {
      PackedArchive::Fields f = archive_.RecordFields(folder);
      // Added in 64 bits, as start 0xFFFFFFFF with 2 children would wrap to 1 in 32. A folder
      // whose range leaves the directory is not entered, which keeps the child indexes in Walk
      // valid.
      if (uint64_t{f.start} + f.unpackedSize <= static_cast<uint64_t>(count_))
        stack.push_back({f.start, f.start + f.unpackedSize, std::move(prefix)});
    };
    enter(root, rootPrefix);
    while (!stack.empty()) {
      Level& level = stack.back();
      if (level.next == level.end) {
        stack.pop_back();
        continue;
      }
      int32_t child = static_cast<int32_t>(level.next++);
      if (seen_[static_cast<size_t>(child)]) continue;
      seen_[static_cast<size_t>(child)] = true;
      if (!archive_.IsFolderRecord(child)) {
        Add(child, level.prefix);
      } else if (auto name = Name(child)) {
        // The new prefix is built before enter pushes. The push may move the stack's levels, so
        // level must not be used after this call.
        enter(child, level.prefix + *name + "/");
      }
    }
  }

  const PackedArchive& archive_;
  int32_t count_ = 0;
  std::vector<bool> seen_;
  std::vector<ArchiveListing> out_;
};
}  // namespace

std::vector<ArchiveListing> ListArchiveEntries(const Archive* archive) {
  auto packed = dynamic_cast<const PackedArchive*>(archive);
  if (!packed || !packed->GetDirectory(nullptr)) return {};
  return Lister(*packed).Run();
}
