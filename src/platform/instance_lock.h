// One running copy of the game per program folder: a lock held on a file in that folder for the
// life of the process. Copies in other folders (and parallel test runs) do not stop each other.
#pragma once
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

 private:
  int fd_ = -1;
};
