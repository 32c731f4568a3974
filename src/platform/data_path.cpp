/*
 * Finds the existing file that a name from the data means, one path component at a time.
 * ResolveDataPath refuses names that fail IsSafeDataName, then walks the components, and the path
 * found for one becomes the folder searched for the next. FindComponent tries the spelling as
 * given first and lists the directory only when that fails, so correctly spelled names cost no
 * scan.
 */
#include "platform/data_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "platform/cp932.h"
#include "platform/sjis.h"

namespace {
enum class Kind { kFolder, kFile };

bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool IsKind(const std::string& path, Kind kind) {
  struct stat st;
  // stat follows symbolic links, so a link counts as whatever it points to.
  if (::stat(path.c_str(), &st) != 0) return false;
  return kind == Kind::kFolder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

std::string Join(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  std::string joined = folder;
  if (joined.back() != '/') joined += '/';
  joined += name;
  return joined;
}

// The components of name between separators, skipping empty and "." ones.
std::vector<std::string_view> SplitComponents(std::string_view name) {
  std::vector<std::string_view> parts;
  for (std::string_view part : SjisSplitPath(name))
    if (!part.empty() && part != ".") parts.push_back(part);
  return parts;
}

// The entry of folder that component names, as a joined path.
std::optional<std::string> FindComponent(const std::string& folder, std::string_view component, Kind kind) {
  std::string raw(component);
  // An ASCII component needs no conversion; the raw attempt below covers it.
  if (!IsAscii(component)) {
    std::string utf8 = Join(folder, Cp932ToUtf8(component));
    if (IsKind(utf8, kind)) return utf8;
  }
  std::string exact = Join(folder, raw);
  if (IsKind(exact, kind)) return exact;

  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return std::nullopt;
  std::vector<std::string> matches;
  while (dirent* e = ::readdir(dir)) {
    std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    std::string cp932 = Utf8ToCp932(name);
    // A name with characters that CP932 lacks has '?' in their place and does not survive the
    // round trip. Its converted form could then match a different name, so only its raw bytes are
    // compared.
    bool converts = Cp932ToUtf8(cp932) == name;
    if ((converts && SjisEqualNoCase(cp932, component)) || SjisEqualNoCase(name, component)) {
      std::string path = Join(folder, name);
      // Filtering by kind here keeps a folder from being taken for a file whose name matches, and
      // the reverse.
      if (IsKind(path, kind)) matches.push_back(std::move(path));
    }
  }
  ::closedir(dir);
  if (matches.empty()) return std::nullopt;
  // Two names that differ only in case: take one the same way every time.
  return *std::min_element(matches.begin(), matches.end());
}
}  // namespace

bool IsSafeDataName(std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return false;
  if (name[0] == '/' || name[0] == '\\') return false;
  // After a lead byte, the ':' would be the second half of a character and not the mark of a
  // drive.
  if (name.size() >= 2 && name[1] == ':' && !IsSjisLeadByte(static_cast<unsigned char>(name[0]))) return false;
  for (std::string_view part : SplitComponents(name))
    if (part == "..") return false;
  return true;
}

std::optional<std::string> ResolveDataPath(std::string_view folder, std::string_view name) {
  if (!IsSafeDataName(name)) return std::nullopt;
  // The check above has refused empty names, so size() - 1 cannot wrap.
  if (SjisFindLastSeparator(name) == name.size() - 1) return std::nullopt;  // names a folder
  std::vector<std::string_view> parts = SplitComponents(name);
  if (parts.empty()) return std::nullopt;
  std::string path = folder.empty() ? std::string() : NativePath(folder);
  for (size_t i = 0; i < parts.size(); ++i) {
    // For "bgm\title.ogg", "bgm" must be a folder and "title.ogg" a regular file inside the folder
    // actually found, such as "BGM".
    auto found = FindComponent(path, parts[i], i + 1 == parts.size() ? Kind::kFile : Kind::kFolder);
    if (!found) return std::nullopt;
    path = std::move(*found);
  }
  return path;
}

File OpenDataFile(std::string_view folder, std::string_view name) {
  auto path = ResolveDataPath(folder, name);
  return path ? File::OpenReadNative(*path) : File();
}
