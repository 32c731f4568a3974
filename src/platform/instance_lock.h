// One running copy of the game per program folder: a lock held on a file in that folder for the
// life of the process. Copies in other folders (and parallel test runs) do not stop each other.
#pragma once
#include <string>
#include <string_view>

class InstanceLock {
 public:
  InstanceLock() = default;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock() { Release(); }

  // Takes the lock of file name in folder (CP932, with its trailing separator or empty for the
  // current folder); false when another process (or another lock object) holds it, or the file
  // cannot be made.
  bool Acquire(std::string_view folder, std::string_view name);
  void Release();
  bool Held() const { return fd_ >= 0; }
  // After a failed Acquire: whether someone else holds the lock (another copy runs), rather than the
  // file failing to open or lock.
  bool HeldElsewhere() const { return heldElsewhere_; }
  // The system's error number of the failure, 0 when there was none.
  int Error() const { return error_; }

 private:
  int fd_ = -1;
  bool heldElsewhere_ = false;
  int error_ = 0;
};

// What the player is told when the lock file cannot be made in folder (CP932): one line for stderr
// (UTF-8) and the text of a box (CP932). Most such failures mean that the folder cannot be written,
// so neither can the settings and the saves.
struct InstanceLockReport {
  std::string line;
  std::string box;
};
InstanceLockReport DescribeInstanceLockFailure(std::string_view folder, std::string_view name, int error);
