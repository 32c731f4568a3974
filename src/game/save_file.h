// Whole save files on disk: written through a temporary file that replaces the old one only once
// every byte is known to be on the disk, and read whole with a size limit.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The temporary file beside path that a replacement is written to.
std::string TemporaryPathFor(std::string_view path);
// Writes the bytes to the temporary file, checks every write, the flush to the disk and the close,
// then renames it over path. On any failure the temporary file is removed, path keeps what it
// held, and the answer is false with the cause (an errno value) in *error.
bool ReplaceFileContents(std::string_view path, std::span<const uint8_t> bytes, int* error = nullptr);
// The whole file; nullopt when it cannot be opened or read, or is larger than limit bytes.
std::optional<std::vector<uint8_t>> ReadFileBounded(std::string_view path, size_t limit);
