/*
 * Reads archives made of a header, fixed-size directory records, a name pool in version 6, and
 * entry data at sector offsets. Open loads the directory into memory; after that a name becomes a
 * record index through FindEntry, which the version classes supply, and UsableEntry checks the
 * record before its data is touched. SelectEntry sets the current entry and the file position, and
 * ReadCurrent and SeekSector work from both. MapEntry and ReadEntry leave the selection alone and
 * hand out the stored bytes, still compressed if the entry is; ReadDecode, ReadCurrent and
 * ExtractFile inflate.
 */
#include "archive/packed_archive.h"

#include <algorithm>
#include <cstring>

#include "archive/entry_inflate.h"
#include "base/error.h"
#include "platform/sjis.h"

namespace {
uint32_t LoadU32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
uint64_t SectorOffset(uint32_t sector) { return uint64_t{sector} * kArchiveSectorSize; }
}  // namespace

bool PackedArchive::Open(std::string_view path) {
  Close();
  file_ = File::OpenRead(path);
  if (!file_) ThrowException("archive", __LINE__, 0, "ArchiveOpen: File not found '%s'.", std::string(path).c_str());
  // A file that cannot be opened raises, but one with the wrong version or a bad directory answers
  // false, and Close drops whatever was loaded by then.
  if (!ReadDirectory()) {
    Close();
    return false;
  }
  return true;
}

bool PackedArchive::ReadDirectory() {
  uint8_t header[kArchive6HeaderSize];
  size_t headerSize = version_ == 6 ? kArchive6HeaderSize : kArchiveHeaderSize;
  if (file_.ReadAt(header, headerSize, 0) != static_cast<int64_t>(headerSize)) return false;
  if (header[1] != version_) return false;
  bool scrambled = (header[0] & kArchiveFlagScrambled) != 0;
  uint32_t count = header[2] | (uint32_t{header[3]} << 8);
  uint64_t poolSize = version_ == 6 ? LoadU32(header + 4) : 0;
  uint64_t directoryBytes = uint64_t{count} * recordSize_;
  int64_t fileSize = file_.Size();
  // Checked before allocating, so a damaged count or pool size cannot ask for more memory than the
  // file has bytes. The sum is 64-bit and cannot wrap: the count has 16 bits and the pool size 32.
  if (fileSize < 0 || headerSize + directoryBytes + poolSize > static_cast<uint64_t>(fileSize)) return false;

  directory_ = std::make_unique<uint8_t[]>(std::max<size_t>(directoryBytes, 1));
  if (file_.ReadAt(directory_.get(), directoryBytes, static_cast<int64_t>(headerSize)) !=
      static_cast<int64_t>(directoryBytes))
    return false;
  pool_.resize(poolSize);
  if (file_.ReadAt(pool_.data(), poolSize, static_cast<int64_t>(headerSize + directoryBytes)) !=
      static_cast<int64_t>(poolSize))
    return false;
  // This has to come before the last-byte test below, which needs the pool's plain bytes.
  if (scrambled) {
    ScrambleRecords(directory_.get(), count, recordSize_);
    ScramblePool(pool_.data(), pool_.size());
  }
  // Every pool name must end inside the pool.
  if (!pool_.empty() && pool_.back() != 0) return false;
  entryCount_ = static_cast<int32_t>(count);
  currentEntry_ = -1;
  return true;
}

void PackedArchive::Close() {
  file_.Close();
  directory_.reset();
  pool_.clear();
  decoded_.clear();
  hasDecoded_ = false;
  entryCount_ = 0;
  currentEntry_ = -1;
}

PackedArchive::Fields PackedArchive::RecordFields(int32_t index) const {
  const uint8_t* p = Record(index) + kArchiveRecordFieldsOffset(recordSize_);
  return {LoadU32(p), LoadU32(p + 4), LoadU32(p + 8)};
}

const char* PackedArchive::PoolName(uint32_t offset) const {
  offset &= ~kArchive6FolderBit;
  // With the offset inside the pool, the final NUL that ReadDirectory insists on guarantees that
  // the C string ends there too.
  if (offset >= pool_.size()) return nullptr;
  return reinterpret_cast<const char*>(pool_.data()) + offset;
}

bool PackedArchive::IsFolderRecord(int32_t index) const {
  if (version_ == 3) return false;
  if (version_ != 6) return (Record(index)[0] & kArchiveFolderBit) != 0;
  uint32_t offset;
  std::memcpy(&offset, Record(index), sizeof offset);
  return (offset & kArchive6FolderBit) != 0;
}

// Takes the -1 of a failed lookup as well, so callers pass FindEntry's result straight in.
bool PackedArchive::UsableEntry(int32_t index) const {
  // A folder's fields are a child range, not data.
  if (index < 0 || index >= entryCount_ || IsFolderRecord(index)) return false;
  Fields f = RecordFields(index);
  int64_t fileSize = file_.Size();
  if (fileSize < 0 || SectorOffset(f.start) + f.storedSize > static_cast<uint64_t>(fileSize)) return false;
  // An unpacked size of 0 marks an entry stored uncompressed. For the others the limits stop a bad
  // record from making ReadCurrent or ExtractFile allocate more than its stored bytes could expand
  // to.
  if (f.unpackedSize != 0 &&
      (f.unpackedSize > kArchiveMaxEntrySize || f.unpackedSize > uint64_t{f.storedSize} * kZlibMaxExpansion))
    return false;
  return true;
}

bool PackedArchive::Children(int32_t index, uint32_t* first, uint32_t* count) const {
  if (index < 0 || index >= entryCount_) return false;
  Fields f = RecordFields(index);
  // With 10 records, first child 8 and count 2 pass, while count 3 gives 11 and is refused;
  // FindChild relies on this, as it does not check its indexes.
  if (uint64_t{f.start} + f.unpackedSize > static_cast<uint64_t>(entryCount_)) return false;
  *first = f.start;
  *count = f.unpackedSize;
  return true;
}

int32_t PackedArchive::FindChild(uint32_t first, uint32_t count, std::string_view component, bool folder) const {
  for (uint32_t i = 0; i < count; ++i) {
    int32_t index = static_cast<int32_t>(first + i);
    if (ChildMatches(index, component, folder)) return index;
  }
  return -1;
}

int32_t PackedArchive::WalkPath(std::string_view path) const {
  path = path.substr(0, path.find('\0'));
  // A drive is ignored.
  if (path.size() >= 2 && path[1] == ':' && !IsSjisLeadByte(static_cast<unsigned char>(path[0]))) path.remove_prefix(2);
  uint32_t first = 0;
  uint32_t count = 0;
  // Record 0 is the root folder. For "data/bg/a.bmp" the loop finds "data" among its children,
  // then "bg" among those of "data", and the last line looks for "a.bmp" in "bg".
  if (!Children(0, &first, &count)) return -1;
  size_t separator = SjisFindLastSeparator(path);
  std::string_view folders = separator == std::string_view::npos ? std::string_view() : path.substr(0, separator + 1);
  std::string_view fileName = separator == std::string_view::npos ? path : path.substr(separator + 1);
  size_t start = 0;
  for (size_t i = 0; i < folders.size();) {
    // Steps by whole characters because the second byte of a Shift-JIS character can equal the
    // backslash. The folder part ends in a separator, so its last component is handled inside the
    // loop too.
    size_t n = SjisCharLength(folders, i);
    if (n == 1 && (folders[i] == '/' || folders[i] == '\\')) {
      int32_t child = FindChild(first, count, folders.substr(start, i - start), true);
      if (child < 0 || !Children(child, &first, &count)) return -1;
      start = i + 1;
    }
    i += n;
  }
  return FindChild(first, count, fileName, false);
}

bool PackedArchive::SelectEntry(std::string_view name) {
  // The inflated copy belongs to the previous entry; if kept, ReadCurrent would serve it for the
  // new one. A failed selection also leaves no entry current.
  decoded_.clear();
  hasDecoded_ = false;
  int32_t index = FindEntry(name);
  if (!UsableEntry(index)) {
    currentEntry_ = -1;
    return false;
  }
  currentEntry_ = index;
  file_.Seek(static_cast<int64_t>(SectorOffset(RecordFields(index).start)), SEEK_SET);
  return true;
}

void PackedArchive::EndEntry() {
  // The entry stays current; only the inflated copy goes.
  decoded_.clear();
  decoded_.shrink_to_fit();
  hasDecoded_ = false;
}

uint64_t PackedArchive::GetEntrySize() const { return currentEntry_ < 0 ? 0 : RecordFields(currentEntry_).storedSize; }

uint64_t PackedArchive::GetEntryUnpackedSize() const {
  return currentEntry_ < 0 ? 0 : RecordFields(currentEntry_).unpackedSize;
}

// The output must have room for the record's unpacked size. The mapping lasts only for this call.
bool PackedArchive::InflateRecord(int32_t index, uint8_t* out, std::string* message) {
  Fields f = RecordFields(index);
  FileView view;
  view.Attach(file_, 0);
  const uint8_t* stored = view.Map(SectorOffset(f.start), f.storedSize);
  if (!stored) {
    message->assign("???");
    return false;
  }
  return InflateEntry(stored, f.storedSize, out, f.unpackedSize, message);
}

void PackedArchive::ThrowInflateError(const std::string& message) const {
  if (version_ == 5)
    ThrowException("archive", __LINE__, 0, "Archive5::ReadDecode: inflate error '%s'.", message.c_str());
  if (version_ == 6)
    ThrowException("archive", __LINE__, 0, "Archive6::ReadDecode: inflate error '%s'.", message.c_str());
  // Versions 3 and 4 share this text.
  ThrowException("archive", __LINE__, 0, "Archive3::ReadDecode: inflate error '%s'.", message.c_str());
}

void PackedArchive::ReadDecode(void* buffer) {
  // An uncompressed entry leaves the buffer untouched.
  if (currentEntry_ < 0 || RecordFields(currentEntry_).unpackedSize == 0) return;
  std::string message;
  if (!InflateRecord(currentEntry_, static_cast<uint8_t*>(buffer), &message)) ThrowInflateError(message);
}

int64_t PackedArchive::ReadCurrent(void* buffer, size_t size) {
  if (currentEntry_ < 0 || RecordFields(currentEntry_).unpackedSize == 0) return Read(buffer, size);
  Fields f = RecordFields(currentEntry_);
  if (!hasDecoded_) {
    decoded_.resize(f.unpackedSize);
    std::string message;
    if (!InflateRecord(currentEntry_, decoded_.data(), &message)) {
      // hasDecoded_ is still false here, so a later call inflates again.
      decoded_.clear();
      ThrowInflateError(message);
    }
    hasDecoded_ = true;
  }
  // The file position doubles as the position in the inflated data, counted from the entry's
  // start. At 100 bytes past the start of a 250-byte entry, a request for 200 copies 150, and the
  // next call answers 0.
  int64_t position = Tell();
  int64_t start = static_cast<int64_t>(SectorOffset(f.start));
  if (position < start || position - start >= static_cast<int64_t>(f.unpackedSize)) return 0;
  size_t offset = static_cast<size_t>(position - start);
  size_t n = std::min(size, decoded_.size() - offset);
  std::memcpy(buffer, decoded_.data() + offset, n);
  // Moves the shared position by hand, since nothing was read from the file; without it the next
  // call would repeat the same bytes.
  file_.Seek(static_cast<int64_t>(n), SEEK_CUR);
  return static_cast<int64_t>(n);
}

std::unique_ptr<FileView> PackedArchive::MapEntry(std::string_view name) {
  int32_t index = FindEntry(name);
  if (!UsableEntry(index)) return nullptr;
  Fields f = RecordFields(index);
  auto view = std::make_unique<FileView>();
  // Its own handle, so the view outlives a closed archive.
  if (!view->Adopt(file_.Duplicate(), 0) || !view->Map(SectorOffset(f.start), f.storedSize)) return nullptr;
  return view;
}

std::optional<std::vector<uint8_t>> PackedArchive::ReadEntryByName(std::string_view name, size_t size) {
  return ReadEntry(FindEntry(name), size);
}

std::optional<std::vector<uint8_t>> PackedArchive::ReadEntry(int32_t record, size_t size) {
  if (!UsableEntry(record)) return std::nullopt;
  Fields f = RecordFields(record);
  // For 100 stored bytes, a size of 0 or 500 reads all 100 and a size of 40 reads the first 40.
  size_t n = (size == 0 || size > f.storedSize) ? f.storedSize : size;
  std::vector<uint8_t> bytes(n);
  if (file_.ReadAt(bytes.data(), n, static_cast<int64_t>(SectorOffset(f.start))) != static_cast<int64_t>(n))
    return std::nullopt;
  return bytes;
}

int64_t PackedArchive::SeekSector(int64_t sectors, int whence) {
  if (currentEntry_ < 0) return 0;
  constexpr int64_t kLimit = int64_t{1} << 40;
  // Bounds the count before it is multiplied by the sector size.
  if (sectors <= -kLimit || sectors >= kLimit) return 0;
  int64_t start = RecordFields(currentEntry_).start;
  int64_t position;
  if (whence == 0)
    position = (start + sectors) * kArchiveSectorSize;
  else if (whence == 1)
    position = Tell() + sectors * kArchiveSectorSize;
  else
    return 0;
  if (position < 0 || file_.Seek(position, SEEK_SET) < 0) return 0;
  // The answer is relative to the entry: from start sector 10, moving 3 sectors with whence 0
  // lands on sector 13 and gives 3. A refused move also gives 0.
  return position / kArchiveSectorSize - start;
}

const void* PackedArchive::GetDirectory(int32_t* count) const {
  if (count) *count = entryCount_;
  return directory_.get();
}

const void* PackedArchive::GetCurrentEntry() const { return currentEntry_ < 0 ? nullptr : Record(currentEntry_); }

int PackedArchive::ExtractFile(std::string_view name, std::string_view outputPath) {
  int32_t index = FindEntry(name);
  if (!UsableEntry(index)) return 1;
  File out = File::CreateWrite(outputPath);
  if (!out) return 2;
  // Kept so that extracting another entry does not disturb reads of the current one.
  int64_t saved = Tell();
  Fields f = RecordFields(index);
  bool ok;
  if (f.unpackedSize != 0) {
    std::vector<uint8_t> data(f.unpackedSize);
    std::string message;
    ok = InflateRecord(index, data.data(), &message) && out.Write(data.data(), data.size());
  } else {
    FileView view;
    view.Attach(file_, 0);
    // An empty entry is not mapped and still succeeds, leaving an empty output file.
    const uint8_t* stored = f.storedSize == 0 ? nullptr : view.Map(SectorOffset(f.start), f.storedSize);
    ok = f.storedSize == 0 || (stored && out.Write(stored, f.storedSize));
  }
  // Close stands first so that it runs even after a failed write, and its own failure counts as
  // well.
  ok = out.Close() && ok;
  file_.Seek(saved, SEEK_SET);
  if (!ok) {
    // A partly written output is not left behind.
    RemoveFile(outputPath);
    return 3;
  }
  return 0;
}
