// The POSIX host's rule for the numbers of the descriptors it opens: none of them may be
// a standard handle's, or console text written there would pour into a data file.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

// The lowest descriptor a data file, or the fast copy's pipe, may have: 0, 1 and 2 are
// the standard handles.
inline constexpr int FIRST_DATA_DESCRIPTOR = 3;

// Moves a descriptor that landed on a standard handle's number above them, closing the
// one it landed on. -1 with errno (that of the failed move) when it cannot move.
inline int AboveStandardHandles(int fd) {
  if (fd >= FIRST_DATA_DESCRIPTOR) return fd;
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, FIRST_DATA_DESCRIPTOR);
  const int err = errno;
  ::close(fd);
  errno = err;
  return moved;
}
