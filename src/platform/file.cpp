/*
 * Wraps POSIX descriptors and folder calls for callers that hold CP932 paths, which go through
 * NativePath before they reach the system. File owns one descriptor, with -1 as its invalid state,
 * so a failed open simply yields an invalid object. Three process-wide atomics let tests inject
 * failures: operations that change files ask ChangeAllowed first, and Write and Sync also consult
 * their own error values. ReplaceFileThrough combines these pieces in a fixed order: create,
 * write, sync, close, rename.
 */
#include "platform/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>

#include "platform/cp932.h"

namespace {
bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}
bool Exists(const std::string& native) {
  struct stat st;
  return ::stat(native.c_str(), &st) == 0;
}

// Negative means no limit, zero refuses every change, and a positive value counts down by one for
// each change let through.
std::atomic<int64_t> changesLeft{-1};
std::atomic<int> failingWrites{0};
std::atomic<int> failingSyncs{0};

// False, with nothing done, once the changes a test allowed are used up.
bool ChangeAllowed() {
  int64_t left = changesLeft.load();
  // A failed exchange reloads left, so threads cannot both spend the same change. After a
  // successful one left still holds the value before the decrement: with a limit of 1 the first
  // call sees 1 and passes, the next sees 0 and fails with EIO.
  while (left > 0 && !changesLeft.compare_exchange_weak(left, left - 1)) {
  }
  if (left != 0) return true;
  errno = EIO;
  return false;
}
}  // namespace

void LimitFileChanges(int64_t n) { changesLeft.store(n < 0 ? -1 : n); }
void FailFileWrites(int error) { failingWrites.store(error); }
void FailFileSyncs(int error) { failingSyncs.store(error); }

std::string NativePath(std::string_view cp932Path) {
  std::string raw(cp932Path);
  if (IsAscii(cp932Path)) return raw;
  std::string utf8 = Cp932ToUtf8(cp932Path);
  // The raw bytes win only when they alone name something that exists. When neither form exists
  // the UTF-8 one is returned, so new files get UTF-8 names.
  if (Exists(utf8) || !Exists(raw)) return utf8;
  return raw;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

File File::OpenRead(std::string_view path) { return OpenReadNative(NativePath(path)); }

File File::OpenReadNative(std::string_view nativePath) {
  int fd = ::open(std::string(nativePath).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return File();
  struct stat st;
  // Opening a folder with O_RDONLY succeeds on Linux, so the type is checked on the open
  // descriptor, which also rules out a swap of the path in between.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return File();
  }
  return File(fd);
}

File File::CreateWrite(std::string_view path) {
  // Asked before open, because O_TRUNC empties an existing file at once.
  if (!ChangeAllowed()) return File();
  int fd = ::open(NativePath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  return File(fd);
}

File File::OpenReadWrite(std::string_view path) {
  if (!ChangeAllowed()) return File();
  int fd = ::open(NativePath(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  return File(fd);
}

File File::Duplicate() const {
  if (fd_ < 0) return File();
  // The duplicate shares its file position with this handle, so Read, Write or Seek on one moves
  // the other; ReadAt does not depend on it.
  return File(::fcntl(fd_, F_DUPFD_CLOEXEC, 0));
}

int64_t File::Size() const {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
  return st.st_size;
}

int64_t File::Read(void* buffer, size_t n) {
  size_t done = 0;
  while (done < n) {
    // A read may deliver fewer bytes than asked, so the loop goes on until n bytes, end of file or
    // an error.
    ssize_t r = ::read(fd_, static_cast<char*>(buffer) + done, n - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  return static_cast<int64_t>(done);
}

int64_t File::ReadAt(void* buffer, size_t n, int64_t offset) const {
  size_t done = 0;
  while (done < n) {
    ssize_t r = ::pread(fd_, static_cast<char*>(buffer) + done, n - done, offset + static_cast<int64_t>(done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  return static_cast<int64_t>(done);
}

bool File::Write(const void* buffer, size_t n) {
  if (!ChangeAllowed()) return false;
  // Comes after ChangeAllowed, so a write failed here has still used up one allowed change.
  if (int error = failingWrites.load()) {
    errno = error;
    return false;
  }
  size_t done = 0;
  while (done < n) {
    ssize_t r = ::write(fd_, static_cast<const char*>(buffer) + done, n - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(r);
  }
  return true;
}

int64_t File::Seek(int64_t offset, int whence) { return ::lseek(fd_, offset, whence); }

bool File::Sync() {
  if (fd_ < 0) return false;
  if (int error = failingSyncs.load()) {
    errno = error;
    return false;
  }
  return ::fsync(fd_) == 0;
}

bool File::Close() {
  if (fd_ < 0) return true;
  int fd = fd_;
  // Cleared before the close, so a failed close is not repeated on a number the system may have
  // given to another file.
  fd_ = -1;
  return ::close(fd) == 0;
}

bool IsRegularFile(std::string_view path) {
  struct stat st;
  return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(std::string_view path) {
  struct stat st;
  return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeDirectory(std::string_view path) {
  std::string native = NativePath(path);
  if (ChangeAllowed() && ::mkdir(native.c_str(), 0755) == 0) return true;
  // Covers a folder that already existed, where mkdir fails, and does so even when changes are
  // refused.
  return IsDirectory(path);
}

bool RemoveFile(std::string_view path) { return ChangeAllowed() && ::unlink(NativePath(path).c_str()) == 0; }

bool RenameFile(std::string_view from, std::string_view to) {
  return ChangeAllowed() && std::rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0;
}

bool ReplaceFileThrough(std::string_view path, std::string_view temporary, std::span<const uint8_t> bytes, int* error) {
  int cause = 0;
  // The first failure is the cause; what the clean-up does after it must not replace it.
  auto failed = [&cause] {
    if (cause == 0) cause = errno ? errno : EIO;
    return false;
  };
  // Keeps an older errno from being reported as the cause; a failure that sets none becomes EIO.
  errno = 0;
  File file = File::CreateWrite(temporary);
  if (!file) {
    failed();
    if (error) *error = cause;
    return false;
  }
  // A full disk shows in the write or, for data still buffered by the system, in the flush.
  bool written = file.Write(bytes.data(), bytes.size()) || failed();
  written = written && (file.Sync() || failed());
  // Close stands first so that it runs even after a failed write or sync.
  written = (file.Close() || failed()) && written;
  if (written && (RenameFile(temporary, path) || failed())) return true;
  // This removal counts as a change too. With a limit of 2, creating and writing pass, the rename
  // is refused, and so is this, leaving the temporary file behind as a kill would.
  RemoveFile(temporary);
  if (error) *error = cause;
  return false;
}

std::optional<std::vector<uint8_t>> ReadWholeFile(std::string_view path) {
  File f = File::OpenRead(path);
  if (!f) return std::nullopt;
  int64_t size = f.Size();
  if (size < 0) return std::nullopt;
  std::vector<uint8_t> data(static_cast<size_t>(size));
  // A file that shrank since Size gives nullopt; an empty file gives an empty vector.
  if (f.Read(data.data(), data.size()) != size) return std::nullopt;
  return data;
}

bool ChangeDirectory(std::string_view path) { return ::chdir(NativePath(path).c_str()) == 0; }

std::string AbsoluteFolder(std::string_view folder) {
  std::string result(folder);
  if (!result.empty() && result.front() == '/') return result;
  while (result.starts_with("./")) result.erase(0, 2);
  if (result == ".") result.clear();
  char buffer[PATH_MAX];
  if (!::getcwd(buffer, sizeof buffer)) return std::string(folder);
  std::string here = buffer;
  std::string cp932 = Utf8ToCp932(here);
  // A folder name with characters CP932 lacks stays in its raw bytes, as ListDirectory keeps them.
  if (Cp932ToUtf8(cp932) == here) here = cp932;
  // Only the root folder already ends in a slash. From /home/a, "./data/" becomes "/home/a/data/".
  if (here.empty() || here.back() != '/') here += '/';
  return here + result;
}

std::vector<std::string> ListDirectory(std::string_view path) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(NativePath(path.empty() ? "." : path).c_str());
  // A folder that cannot be opened looks the same to the caller as an empty one.
  if (!dir) return names;
  while (dirent* e = ::readdir(dir)) {
    std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    std::string cp932 = Utf8ToCp932(name);
    // A name that does not survive the round trip is kept as its raw bytes.
    names.push_back(Cp932ToUtf8(cp932) == name ? cp932 : std::string(name));
  }
  ::closedir(dir);
  return names;
}
