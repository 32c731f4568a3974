/*
 * Keeps one running copy per folder by holding an exclusive flock on an open descriptor. fd_ is 0
 * or more while the lock is held and -1 otherwise. Acquire first drops any earlier lock and
 * records the cause of a failure in error_, the kind of number that DescribeInstanceLockFailure
 * turns into texts for the player.
 */
#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/cp932.h"
#include "platform/file.h"

bool InstanceLock::Acquire(std::string_view folder, std::string_view name) {
  Release();
  heldElsewhere_ = false;
  error_ = 0;
  std::string path = NativePath(std::string(folder) + std::string(name));
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error_ = errno;
    return false;
  }
  // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK instead of waiting; a call
  // interrupted by a signal is simply tried again.
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    // Read before close, which may overwrite errno.
    error_ = errno;
    heldElsewhere_ = errno == EWOULDBLOCK;
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void InstanceLock::Release() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  // With -1 a second Release, such as the destructor's, does nothing; otherwise it could close a
  // descriptor number reused since.
  fd_ = -1;
}

InstanceLockReport DescribeInstanceLockFailure(std::string_view folder, std::string_view name, int error) {
  const std::string path = std::string(folder) + std::string(name);
  const char* reason = std::strerror(error);
  // A folder that cannot be written (or does not exist) keeps the settings and saves out as well.
  const bool unwritable = error == EACCES || error == EPERM || error == EROFS || error == ENOENT || error == ENOTDIR ||
                          error == ENOSPC || error == EDQUOT;
  InstanceLockReport report;
  report.line = "soranagi03: cannot make the lock file '" + Cp932ToUtf8(path) + "': " + reason + ".";
  report.line += unwritable ? " Settings and saves cannot be written in that folder.\n"
                            : " A second copy started from that folder is not kept out.\n";
  report.box = std::string("ゲームのフォルダーにファイル ") + std::string(name) + " を作れません。\n" +
               std::string(folder) + "\n(" + reason + ")\n";
  report.box += unwritable ? "このフォルダーには設定とセーブデータを書き込めません。"
                           : "同じフォルダーから二つ起動しても止められません。";
  return report;
}
