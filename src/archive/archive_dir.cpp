/*
 * Serves a folder through the archive interface. There is no directory to search: a name is opened
 * as a file below folder_, and the current entry is simply the file open in file_, which
 * SelectEntry replaces and EndEntry closes. MapEntry and ExtractFile open a file of their own, so
 * they leave the current entry alone. Until Open has set folder_, each lookup fails like a missing
 * file.
 */
#include "archive/archive_dir.h"

#include "platform/data_path.h"

bool ArchiveDir::Open(std::string_view folder) {
  Close();
  folder_ = std::string(folder);
  return true;
}

void ArchiveDir::Close() {
  EndEntry();
  folder_.reset();
}

File ArchiveDir::OpenEntry(std::string_view name) const { return folder_ ? OpenDataFile(*folder_, name) : File(); }

std::unique_ptr<FileView> ArchiveDir::MapEntry(std::string_view name) {
  File file = OpenEntry(name);
  if (!file) return nullptr;
  int64_t size = file.Size();
  auto view = std::make_unique<FileView>();
  if (size <= 0 || !view->Adopt(std::move(file), 0) || !view->Map(0, static_cast<size_t>(size))) return nullptr;
  return view;
}

bool ArchiveDir::SelectEntry(std::string_view name) {
  EndEntry();
  file_ = OpenEntry(name);
  return file_.IsValid();
}

void ArchiveDir::EndEntry() { file_.Close(); }

uint64_t ArchiveDir::GetEntrySize() const {
  int64_t size = file_.IsValid() ? file_.Size() : -1;
  return size < 0 ? 0 : static_cast<uint64_t>(size);
}

std::optional<std::vector<uint8_t>> ArchiveDir::ReadEntry(int32_t, size_t size) {
  if (!file_) return std::nullopt;
  uint64_t whole = GetEntrySize();
  size_t n = (size == 0 || size > whole) ? static_cast<size_t>(whole) : size;
  std::vector<uint8_t> bytes(n);
  int64_t got = file_.ReadAt(bytes.data(), n, 0);
  if (got < 0) return std::nullopt;
  // The read may give fewer bytes than asked for, so the buffer shrinks to what arrived.
  bytes.resize(static_cast<size_t>(got));
  return bytes;
}

int64_t ArchiveDir::SeekSector(int64_t sectors, int whence) {
  if (!file_) return 0;
  // Keeps sectors * 2048 inside 64 bits: 2^40 sectors are 2^51 bytes.
  constexpr int64_t kLimit = int64_t{1} << 40;
  if (sectors <= -kLimit || sectors >= kLimit) return 0;
  int64_t position;
  if (whence == 0)
    position = file_.Seek(sectors * 2048, SEEK_SET);
  else if (whence == 1)
    position = file_.Seek(sectors * 2048, SEEK_CUR);
  else
    return 0;
  // Rounded down to whole sectors: byte 5000 answers 2.
  return position < 0 ? 0 : position / 2048;
}

const void* ArchiveDir::GetDirectory(int32_t* count) const {
  if (count) *count = 0;
  return nullptr;
}

int ArchiveDir::ExtractFile(std::string_view name, std::string_view outputPath) {
  File source = OpenEntry(name);
  if (!source) return 1;
  File out = File::CreateWrite(outputPath);
  if (!out) return 2;
  int64_t size = source.Size();
  bool ok = size >= 0;
  if (ok && size > 0) {
    FileView view;
    view.Adopt(std::move(source), 0);
    const uint8_t* bytes = view.Map(0, static_cast<size_t>(size));
    ok = bytes && out.Write(bytes, static_cast<size_t>(size));
  }
  // Close stands first so that it runs even after a failed write, and the output is closed before
  // it is removed.
  ok = out.Close() && ok;
  if (!ok) {
    RemoveFile(outputPath);
    return 2;
  }
  return 0;
}
