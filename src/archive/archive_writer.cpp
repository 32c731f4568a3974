/*
 * Builds a packed archive in memory from files added one by one. AddFile checks each path and
 * grows a tree in nodes_, where node 0 is the root folder and children are kept as indexes, which
 * stay valid when nodes_ grows. Build numbers the nodes, writes their names into the records or
 * the name pool, appends the file data in whole sectors and puts the header and directory in
 * front; WriteFile saves that image. A failure leaves its reason in *error, so error must not be
 * null.
 */
#include "archive/archive_writer.h"

#include <zlib.h>

#include <cstring>
#include <deque>

#include "archive/archive_format.h"
#include "platform/file.h"
#include "platform/sjis.h"

namespace {
constexpr uint64_t kMaxArchiveBytes = uint64_t{1} << 31;
// The header has 16 bits for the record count, and the root counts too.
constexpr size_t kMaxRecords = 0xFFFF;

// The host is little-endian, as archive_format.h asserts, so the bytes are already in file order.
void StoreU32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

}  // namespace

size_t ArchiveWriter::NameWidth() const {
  switch (options_.version) {
    case 3:
    case 4: return sizeof(ArchiveEntry::name);
    case 5: return sizeof(ArchiveEntry5::name);
    default: return SIZE_MAX;
  }
}

bool ArchiveWriter::CheckName(std::string_view name, std::string* error) const {
  if (name.empty() || name.find('\0') != std::string_view::npos) {
    *error = "empty name or NUL in name";
    return false;
  }
  if (name.size() > NameWidth()) {
    *error = "name longer than " + std::to_string(NameWidth()) + " characters: " + std::string(name);
    return false;
  }
  // Bit 7 of the first byte marks a folder in these versions: a name starting with 0x83 would be
  // read as a folder whose name starts with 0x03.
  if ((options_.version == 4 || options_.version == 5) && (static_cast<unsigned char>(name[0]) & kArchiveFolderBit)) {
    *error = "name must start with a single-byte character in this version: " + std::string(name);
    return false;
  }
  return true;
}

bool ArchiveWriter::AddFile(std::string_view path, std::vector<uint8_t> data, std::string* error) {
  if (options_.version < 3 || options_.version > 6) {
    *error = "unknown version";
    return false;
  }
  if (data.size() > kArchiveMaxEntrySize) {
    *error = "entry too large: " + std::string(path);
    return false;
  }
  std::vector<std::string_view> parts;
  if (options_.version == 3)
    parts.push_back(path);
  else
    parts = SjisSplitPath(path);
  // All parts are checked before the tree is touched, so a bad name leaves no half-made folders.
  for (std::string_view part : parts)
    if (!CheckName(part, error)) return false;

  // The reader matches names ignoring case: names that differ only in case are one name.
  auto sameName = [&](size_t folder, std::string_view name, bool isFolder) {
    for (size_t child : nodes_[folder].children)
      if (nodes_[child].folder == isFolder && SjisEqualNoCase(nodes_[child].name, name)) return child;
    return SIZE_MAX;
  };
  size_t folder = 0;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    size_t found = sameName(folder, parts[i], true);
    if (found == SIZE_MAX) {
      found = nodes_.size();
      nodes_.push_back(Node{std::string(parts[i]), true, {}, {}});
      nodes_[folder].children.push_back(found);
    }
    folder = found;
  }
  // A match is only possible in a folder that already existed, so this refusal has added no nodes
  // either.
  if (sameName(folder, parts.back(), false) != SIZE_MAX) {
    *error = "added twice: " + std::string(path);
    return false;
  }
  nodes_.push_back(Node{std::string(parts.back()), false, std::move(data), {}});
  nodes_[folder].children.push_back(nodes_.size() - 1);
  return true;
}

std::optional<std::vector<uint8_t>> ArchiveWriter::Build(std::string* error) const {
  const int version = options_.version;
  const bool flat = version == 3;
  const size_t recordSize = version == 5   ? sizeof(ArchiveEntry5)
                            : version == 6 ? sizeof(ArchiveEntry6)
                                           : sizeof(ArchiveEntry);

  // Record order: the root first (not in version 3), then each folder's children together, folders
  // taken breadth first.
  std::vector<size_t> order;
  std::vector<uint32_t> firstChild(nodes_.size(), 0);
  if (flat) {
    order = nodes_[0].children;
  } else {
    order.push_back(0);
    // order grows while it is walked, so its size is read anew each time. Adding "a", "bg/b" and
    // "bg/c" gives root, a, bg, b, c: the root's children start at 1 and those of bg at 3, two
    // each.
    for (size_t i = 0; i < order.size(); ++i) {
      const Node& node = nodes_[order[i]];
      if (!node.folder) continue;
      firstChild[order[i]] = static_cast<uint32_t>(order.size());
      order.insert(order.end(), node.children.begin(), node.children.end());
    }
  }
  if (order.size() > kMaxRecords) {
    *error = "too many entries";
    return std::nullopt;
  }

  std::vector<uint8_t> records(order.size() * recordSize);
  std::vector<uint8_t> pool;
  for (size_t r = 0; r < order.size(); ++r) {
    const Node& node = nodes_[order[r]];
    uint8_t* record = records.data() + r * recordSize;
    if (version == 6) {
      uint32_t offset = static_cast<uint32_t>(pool.size());
      pool.insert(pool.end(), node.name.begin(), node.name.end());
      pool.push_back(0);
      StoreU32(record, node.folder ? offset | kArchive6FolderBit : offset);
    } else {
      size_t width = recordSize - 12;
      std::memset(record, ' ', width);
      // CheckName has kept the name within the width; a name of full width gets no padding and no
      // terminator.
      std::memcpy(record, node.name.data(), node.name.size());
      if (node.folder && !flat) record[0] |= kArchiveFolderBit;
    }
  }
  if (pool.size() > UINT32_MAX) {
    *error = "name pool too large";
    return std::nullopt;
  }

  size_t headerSize = version == 6 ? kArchive6HeaderSize : kArchiveHeaderSize;
  uint64_t dataStart = headerSize + records.size() + pool.size();
  // The data begins at the first sector after the directory: 5 records of version 4 take 4 + 120
  // bytes, so it starts at sector 1.
  uint64_t sector = (dataStart + kArchiveSectorSize - 1) / kArchiveSectorSize;
  std::vector<uint8_t> image(static_cast<size_t>(sector * kArchiveSectorSize));
  for (size_t r = 0; r < order.size(); ++r) {
    const Node& node = nodes_[order[r]];
    uint8_t* fields = records.data() + r * recordSize + kArchiveRecordFieldsOffset(recordSize);
    if (node.folder) {
      StoreU32(fields, firstChild[order[r]]);
      StoreU32(fields + 4, 0);
      StoreU32(fields + 8, static_cast<uint32_t>(node.children.size()));
      continue;
    }
    std::vector<uint8_t> packed;
    const std::vector<uint8_t>* stored = &node.data;
    // An empty entry is always stored: an unpacked size of 0 means "not compressed".
    bool compress = options_.compress && !node.data.empty();
    if (compress) {
      // compressBound gives room for the worst case; compress2 then sets size to the bytes really
      // used.
      uLongf size = compressBound(static_cast<uLong>(node.data.size()));
      packed.resize(size);
      if (compress2(packed.data(), &size, node.data.data(), static_cast<uLong>(node.data.size()), Z_BEST_COMPRESSION) !=
          Z_OK) {
        *error = "compression failed: " + node.name;
        return std::nullopt;
      }
      packed.resize(size);
      stored = &packed;
    }
    uint64_t offset = sector * kArchiveSectorSize;
    uint64_t sectors = (stored->size() + kArchiveSectorSize - 1) / kArchiveSectorSize;
    // An end at exactly 2^31 bytes is refused too, so each byte position in the file data fits a
    // signed 32-bit integer.
    if ((sector + sectors) * kArchiveSectorSize >= kMaxArchiveBytes) {
      *error = "archive larger than 2 GB";
      return std::nullopt;
    }
    StoreU32(fields, static_cast<uint32_t>(sector));
    StoreU32(fields + 4, static_cast<uint32_t>(stored->size()));
    StoreU32(fields + 8, compress ? static_cast<uint32_t>(node.data.size()) : 0);
    // resize fills the tail of the last sector with zeros: 5000 bytes take 3 sectors, or 6144
    // bytes, of which 1144 are padding. An empty file takes no sector and shares its start with
    // the file after it.
    image.resize(static_cast<size_t>((sector + sectors) * kArchiveSectorSize));
    if (!stored->empty()) std::memcpy(image.data() + offset, stored->data(), stored->size());
    sector += sectors;
  }

  // Scrambling waits until every field is in place, since it changes the finished bytes. The
  // header stays plain: the reader needs the version to know the record size.
  if (options_.scramble) {
    ScrambleRecords(records.data(), order.size(), recordSize);
    ScramblePool(pool.data(), pool.size());
  }
  image[0] = options_.scramble ? kArchiveFlagScrambled : 0;
  image[1] = static_cast<uint8_t>(version);
  image[2] = static_cast<uint8_t>(order.size() & 0xFF);
  image[3] = static_cast<uint8_t>(order.size() >> 8);
  if (version == 6) StoreU32(image.data() + 4, static_cast<uint32_t>(pool.size()));
  std::memcpy(image.data() + headerSize, records.data(), records.size());
  if (!pool.empty()) std::memcpy(image.data() + headerSize + records.size(), pool.data(), pool.size());
  return image;
}

bool ArchiveWriter::WriteFile(std::string_view path, std::string* error) const {
  // Built before the output is opened, so a failed build touches no file.
  auto image = Build(error);
  if (!image) return false;
  File out = File::CreateWrite(path);
  if (!out || !out.Write(image->data(), image->size()) || !out.Close()) {
    *error = "cannot write " + std::string(path);
    return false;
  }
  return true;
}
