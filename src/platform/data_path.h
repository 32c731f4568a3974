// Resolving names that come from data (archive entry names, sound and picture names from scripts,
// config.xml and save files) to files under a folder on Linux. The data was made on a system whose
// file names ignore case and whose separator is '\', in CP932.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/file.h"

// False for names that must not be resolved: empty, absolute ('/' or '\' first), with a drive
// prefix ("C:"), with a ".." component, or holding a NUL byte.
bool IsSafeDataName(std::string_view name);

// The path, in the file system's own form, of the regular file that the CP932 name denotes under
// folder; nullopt when the name is refused or names no regular file. '\' and '/' both separate
// (never inside a double-byte character); each component matches ignoring ASCII case, tried first
// as UTF-8 converted from CP932, then as the raw bytes. Empty and "." components are skipped.
// The folder is the program's own path and is taken as it is (converted like any CP932 path).
std::optional<std::string> ResolveDataPath(std::string_view folder, std::string_view name);

// The resolved file opened for reading; invalid when the name does not resolve.
File OpenDataFile(std::string_view folder, std::string_view name);
