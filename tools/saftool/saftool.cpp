// saftool: packs a folder into a resource archive, lists an archive, prints one entry.
//
//   saftool pack [--version 3|4|5|6] [--scramble] [--store] OUT.saf DIR
//   saftool list ARCHIVE        (name, stored size, unpacked size; control characters in names escaped)
//   saftool cat ARCHIVE NAME
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_listing.h"
#include "archive/archive_writer.h"
#include "base/error.h"
#include "platform/cp932.h"

namespace {
namespace fs = std::filesystem;

int Usage() {
  std::fputs(
      "usage: saftool pack [--version 3|4|5|6] [--scramble] [--store] OUT.saf DIR\n"
      "       saftool list ARCHIVE\n"
      "       saftool cat ARCHIVE NAME\n",
      stderr);
  return 2;
}

// A name from the command line or the disk (UTF-8) as the system holds it; the raw bytes when it
// does not convert both ways.
std::string ToCp932(const std::string& utf8) {
  std::string cp932 = Utf8ToCp932(utf8);
  return Cp932ToUtf8(cp932) == utf8 ? cp932 : utf8;
}

// An entry name for the terminal: control characters, which a hostile archive could use to forge
// lines or send escape sequences, written as \xHH (CP932 holds no C1 controls).
std::string Printable(const std::string& cp932) {
  std::string out;
  for (char c : Cp932ToUtf8(cp932)) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b != 0x7F) {
      out += c;
      continue;
    }
    char code[8];
    std::snprintf(code, sizeof code, "\\x%02X", b);
    out += code;
  }
  return out;
}

void PrintError(const ExceptionHandle& e) { std::fprintf(stderr, "saftool: %s\n", Cp932ToUtf8(e.message).c_str()); }

int Pack(const std::vector<std::string>& args) {
  ArchiveWriterOptions options;
  std::vector<std::string> paths;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--version" && i + 1 < args.size()) {
      std::string v = args[++i];
      if (v != "3" && v != "4" && v != "5" && v != "6") return Usage();
      options.version = v[0] - '0';
    } else if (args[i] == "--scramble") {
      options.scramble = true;
    } else if (args[i] == "--store") {
      options.compress = false;
    } else {
      paths.push_back(args[i]);
    }
  }
  if (paths.size() != 2) return Usage();
  fs::path root(paths[1]);
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    std::fprintf(stderr, "saftool: not a folder: %s\n", paths[1].c_str());
    return 2;
  }
  std::vector<fs::path> files;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(it->path());
  if (ec) {
    std::fprintf(stderr, "saftool: cannot read %s: %s\n", paths[1].c_str(), ec.message().c_str());
    return 2;
  }
  std::sort(files.begin(), files.end());

  ArchiveWriter writer(options);
  std::string error;
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
      std::fprintf(stderr, "saftool: cannot read %s\n", file.c_str());
      return 1;
    }
    std::string name = ToCp932(file.lexically_relative(root).generic_string());
    if (!writer.AddFile(name, std::move(data), &error)) {
      std::fprintf(stderr, "saftool: %s\n", Cp932ToUtf8(error).c_str());
      return 1;
    }
  }
  if (!writer.WriteFile(ToCp932(paths[0]), &error)) {
    std::fprintf(stderr, "saftool: %s\n", Cp932ToUtf8(error).c_str());
    return 1;
  }
  return 0;
}

Archive* OpenForReading(const std::string& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return ArchiveOpenDirectory(ToCp932(path));
  return OpenArchive(ToCp932(path));
}

int List(const std::string& path) {
  Archive* archive = nullptr;
  try {
    archive = OpenArchive(ToCp932(path));
  } catch (const ExceptionHandle& e) {
    PrintError(e);
  }
  if (!archive) {
    std::fprintf(stderr, "saftool: cannot open archive %s\n", path.c_str());
    return 2;
  }
  for (const ArchiveListing& entry : ListArchiveEntries(archive))
    std::printf("%s\t%u\t%u\n", Printable(entry.name).c_str(), entry.storedSize, entry.unpackedSize);
  ArchiveClose(archive);
  return 0;
}

int Cat(const std::string& path, const std::string& name) {
  Archive* archive = nullptr;
  try {
    archive = OpenForReading(path);
  } catch (const ExceptionHandle& e) {
    PrintError(e);
  }
  if (!archive) {
    std::fprintf(stderr, "saftool: cannot open archive %s\n", path.c_str());
    return 2;
  }
  std::string entry = ToCp932(name);
  int status = 0;
  try {
    // The system's loader treats an empty entry as missing; here it is simply empty.
    bool empty = ArchiveExists(archive, entry) && ArchiveGetSize(archive, entry) == 0;
    ArchiveEndEntry(archive);
    if (!empty) {
      std::vector<uint8_t> data = ArchiveLoad(archive, entry);
      if (std::fwrite(data.data(), 1, data.size(), stdout) != data.size() || std::fflush(stdout) != 0) status = 1;
    }
  } catch (const ExceptionHandle& e) {
    PrintError(e);
    status = 1;
  }
  ArchiveClose(archive);
  return status;
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  std::string command = args[0];
  args.erase(args.begin());
  if (command == "pack") return Pack(args);
  if (command == "list" && args.size() == 1) return List(args[0]);
  if (command == "cat" && args.size() == 2) return Cat(args[0], args[1]);
  return Usage();
}
