// The packed archive readers: one class per format version over the shared reading code.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_format.h"

class PackedArchive : public Archive {
 public:
  bool Open(std::string_view path) override;
  void Close() override;
  std::unique_ptr<FileView> MapEntry(std::string_view name) override;
  bool SelectEntry(std::string_view name) override;
  void EndEntry() override;
  uint64_t GetEntrySize() const override;
  uint64_t GetEntryUnpackedSize() const override;
  void ReadDecode(void* buffer) override;
  int64_t ReadCurrent(void* buffer, size_t size) override;
  std::optional<std::vector<uint8_t>> ReadEntryByName(std::string_view name, size_t size) override;
  std::optional<std::vector<uint8_t>> ReadEntry(int32_t record, size_t size) override;
  int64_t SeekSector(int64_t sectors, int whence) override;
  const void* GetDirectory(int32_t* count) const override;
  const void* GetCurrentEntry() const override;
  int ExtractFile(std::string_view name, std::string_view outputPath) override;

  int Version() const { return version_; }
  size_t RecordSize() const { return recordSize_; }

  struct Fields {
    uint32_t start;  // sector, or first child
    uint32_t storedSize;
    uint32_t unpackedSize;  // or child count
  };
  Fields RecordFields(int32_t index) const;
  const uint8_t* Record(int32_t index) const { return directory_.get() + static_cast<size_t>(index) * recordSize_; }
  // The version-6 pool name at offset (the folder bit masked off); null when the offset is outside
  // the pool.
  const char* PoolName(uint32_t offset) const;
  // Bit 7 of the first name byte (versions 4, 5) or bit 31 of the name offset (version 6).
  bool IsFolderRecord(int32_t index) const;

 protected:
  PackedArchive(int version, size_t recordSize) : version_(version), recordSize_(recordSize) {}
  ~PackedArchive() override = default;

  // The folder walk of versions 4 to 6: every component of the folder part is looked up among the
  // current folder's children with ChildMatches(folder = true), the file name with false.
  int32_t WalkPath(std::string_view path) const;
  virtual bool ChildMatches(int32_t, std::string_view, bool) const { return false; }

 private:
  // A record whose data lies inside the file and whose sizes can be believed.
  bool UsableEntry(int32_t index) const;
  bool InflateRecord(int32_t index, uint8_t* out, std::string* message);
  [[noreturn]] void ThrowInflateError(const std::string& message) const;
  bool ReadDirectory();
  // The first child and count of a folder record, when they lie inside the directory.
  bool Children(int32_t index, uint32_t* first, uint32_t* count) const;
  int32_t FindChild(uint32_t first, uint32_t count, std::string_view component, bool folder) const;

  int version_;
  size_t recordSize_;
  std::unique_ptr<uint8_t[]> directory_;
  std::vector<uint8_t> pool_;
  // The current compressed entry, inflated once for ReadCurrent.
  std::vector<uint8_t> decoded_;
  bool hasDecoded_ = false;
};

// Version 3: a flat directory of 12-character names; a query is padded with spaces to 12
// characters and compared over its first 12.
class Archive3 final : public PackedArchive {
 public:
  static Archive3* Create() { return new Archive3(); }
  int32_t FindEntry(std::string_view name) const override;

 private:
  Archive3() : PackedArchive(3, sizeof(ArchiveEntry)) {}
};

// Versions 4 and 5: folders of 12- or 20-character names.
class ArchiveFixedNames : public PackedArchive {
 public:
  int32_t FindEntry(std::string_view name) const override { return WalkPath(name); }

 protected:
  ArchiveFixedNames(int version, size_t recordSize, size_t width) : PackedArchive(version, recordSize), width_(width) {}
  bool ChildMatches(int32_t index, std::string_view component, bool folder) const override;

 private:
  size_t width_;
};

class Archive4 final : public ArchiveFixedNames {
 public:
  static Archive4* Create() { return new Archive4(); }

 private:
  Archive4() : ArchiveFixedNames(4, sizeof(ArchiveEntry), 12) {}
};

class Archive5 final : public ArchiveFixedNames {
 public:
  static Archive5* Create() { return new Archive5(); }

 private:
  Archive5() : ArchiveFixedNames(5, sizeof(ArchiveEntry5), 20) {}
};

// Version 6: folders whose names of any length lie in a pool.
class Archive6 final : public PackedArchive {
 public:
  static Archive6* Create() { return new Archive6(); }
  int32_t FindEntry(std::string_view name) const override { return WalkPath(name); }

 protected:
  bool ChildMatches(int32_t index, std::string_view component, bool folder) const override;

 private:
  Archive6() : PackedArchive(6, sizeof(ArchiveEntry6)) {}
};
