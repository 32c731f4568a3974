// Files on Linux. Paths are CP932 bytes as the system holds them; they are converted to the file
// system's UTF-8 here (falling back to the raw bytes when no such file exists).
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The UTF-8 path to hand to the OS for a CP932 path.
std::string NativePath(std::string_view cp932Path);

class File {
 public:
  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  File& operator=(File&& other) noexcept;
  ~File() { Close(); }

  // Opens an existing regular file for reading; invalid on failure.
  static File OpenRead(std::string_view path);
  // Creates or truncates a file for writing; invalid on failure.
  static File CreateWrite(std::string_view path);
  // Opens a file for reading and writing, creating it when missing; invalid on failure.
  static File OpenReadWrite(std::string_view path);
  // Opens an existing regular file for reading by a path already in the file system's form.
  static File OpenReadNative(std::string_view nativePath);
  // A second handle on the same open file with its own lifetime; invalid on failure.
  File Duplicate() const;

  bool IsValid() const { return fd_ >= 0; }
  explicit operator bool() const { return IsValid(); }
  int Descriptor() const { return fd_; }

  // Size of the file, or -1.
  int64_t Size() const;
  // Reads up to n bytes at the current position; answers the count read (short at the end), -1 on error.
  int64_t Read(void* buffer, size_t n);
  // Reads n bytes at offset without moving the position; answers the count read, -1 on error.
  int64_t ReadAt(void* buffer, size_t n, int64_t offset) const;
  // Writes all n bytes; false on any failure.
  bool Write(const void* buffer, size_t n);
  // Moves the position (whence as lseek); answers the new position or -1.
  int64_t Seek(int64_t offset, int whence);
  // Asks the system to put the written data on the disk; false when it could not.
  bool Sync();
  // Flushes to disk and closes; false when the data may not have reached the file.
  bool Close();

 private:
  explicit File(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// True only for an existing regular file (not a folder).
bool IsRegularFile(std::string_view path);
bool IsDirectory(std::string_view path);
// Creates a folder; true when it exists afterwards.
bool MakeDirectory(std::string_view path);
bool RemoveFile(std::string_view path);
// Replaces to with from atomically.
bool RenameFile(std::string_view from, std::string_view to);
// Writes the bytes to temporary, checks every write, the flush to the disk and the close, then
// renames it over path, so that neither a stop of the program nor one of the system leaves path
// empty or cut short. On any failure the temporary file is removed, path keeps what it held, and
// the answer is false with the cause (an errno value) in *error.
bool ReplaceFileThrough(std::string_view path, std::string_view temporary, std::span<const uint8_t> bytes,
                        int* error = nullptr);
// Whole file into memory; nullopt when it cannot be opened or read.
std::optional<std::vector<uint8_t>> ReadWholeFile(std::string_view path);
// Changes the working folder; false on failure.
bool ChangeDirectory(std::string_view path);
// The folder as an absolute path with its trailing '/': the current folder for an empty one. A
// folder that cannot be resolved (the current folder is gone) is answered as it was given.
std::string AbsoluteFolder(std::string_view folder);
// For tests: lets n more changes to files through (creating or opening a file for writing, writing,
// renaming, removing, making a folder) and refuses every later one, so the files stay as a kill at
// that moment would leave them; a negative n lets every change through again.
void LimitFileChanges(int64_t n);
// For tests: every later write of file data fails with error, as ENOSPC does on a full disk (files
// are still created, renamed and removed); 0 lets writes through again.
void FailFileWrites(int error);
// For tests: every later flush to the disk fails with error, as EIO does when the disk cannot take
// the data; 0 lets flushes through again.
void FailFileSyncs(int error);

// The names (CP932, converted from UTF-8 where they convert cleanly) in a folder, without "." and "..".
std::vector<std::string> ListDirectory(std::string_view path);
