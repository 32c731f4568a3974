// The archive interface over a plain folder: every entry name is a file path under the folder,
// resolved as data names are (any case, '\' or '/', CP932; "..", absolute paths and drives refused).
#pragma once
#include <optional>
#include <string>

#include "archive/archive.h"

class ArchiveDir final : public Archive {
 public:
  static ArchiveDir* Create() { return new ArchiveDir(); }

  bool Open(std::string_view folder) override;
  void Close() override;
  int32_t FindEntry(std::string_view) const override { return -1; }
  std::unique_ptr<FileView> MapEntry(std::string_view name) override;
  bool SelectEntry(std::string_view name) override;
  void EndEntry() override;
  uint64_t GetEntrySize() const override;
  uint64_t GetEntryUnpackedSize() const override { return 0; }
  void ReadDecode(void*) override {}
  std::optional<std::vector<uint8_t>> ReadEntryByName(std::string_view, size_t) override { return std::nullopt; }
  // Ignores the record: reads the open entry file from its start.
  std::optional<std::vector<uint8_t>> ReadEntry(int32_t record, size_t size) override;
  int64_t SeekSector(int64_t sectors, int whence) override;
  const void* GetDirectory(int32_t* count) const override;
  const void* GetCurrentEntry() const override { return nullptr; }
  // 0 copied, 1 the source cannot be opened, 2 the output cannot be created or written.
  int ExtractFile(std::string_view name, std::string_view outputPath) override;
  const std::string* FolderPath() const override { return folder_ ? &*folder_ : nullptr; }

 private:
  ArchiveDir() = default;
  File OpenEntry(std::string_view name) const;

  std::optional<std::string> folder_;
};
