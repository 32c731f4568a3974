// Writes packed archives of every version: used by the tests and by saftool.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ArchiveWriterOptions {
  int version = 6;        // 3, 4, 5 or 6
  bool scramble = false;  // scramble the directory and the name pool
  bool compress = true;   // zlib-compress every non-empty entry
};

class ArchiveWriter {
 public:
  explicit ArchiveWriter(ArchiveWriterOptions options = {}) : options_(options) {}

  // Adds a file under its CP932 path. Versions 4 to 6 make folders of the components between
  // '/' or '\'; version 3 keeps the whole path as one name. Children are stored in the order they
  // were first added. Refused (false, with the reason): an empty name or component, a name longer
  // than the version's field (12, 12, 20 characters), for versions 4 and 5 a name whose first
  // byte has bit 7 set (the folder mark), a path added twice (ignoring case, as the reader
  // does: folders differing only in case are one folder), an entry too large to be read back.
  bool AddFile(std::string_view path, std::vector<uint8_t> data, std::string* error);

  // The archive's bytes; nullopt with the reason when it cannot be built (too many records, or
  // more than 2 GB).
  std::optional<std::vector<uint8_t>> Build(std::string* error) const;
  bool WriteFile(std::string_view path, std::string* error) const;

 private:
  struct Node {
    std::string name;
    bool folder = false;
    std::vector<uint8_t> data;
    std::vector<size_t> children;
  };
  size_t NameWidth() const;
  bool CheckName(std::string_view name, std::string* error) const;

  ArchiveWriterOptions options_;
  std::vector<Node> nodes_{Node{"", true, {}, {}}};
};
