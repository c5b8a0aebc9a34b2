// The lock probe: a second open file of the library, asking without waiting.
#include "support/lock_probe_posix.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

bool LockHeld(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;  // nothing there to lock
  bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  if (!held) ::flock(fd, LOCK_UN);
  struct flock range = {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK) held = true;
  ::close(fd);
  return held;
}
