// errno to DOS error numbers (and the seam's own outcomes), as one table. Device errors are the DOS
// critical-error numbers: write-protected, drive not ready, read and write faults.
#include "platform/posix/errno_map.h"

#include <cerrno>

#include "platform/dos_error.h"
#include "platform/host.h"

namespace {
// The lock's own outcomes. A lock kept over NFS may answer EDEADLK; this run holds no
// other lock while it waits, so it cannot be part of a deadlock and simply tries again.
int LockOutcome(int err) {
  if (err == EWOULDBLOCK || err == EDEADLK) return HOST_LOCK_BUSY;
  if (err == ENOLCK || err == EOPNOTSUPP || err == EINVAL) return HOST_NOT_SUPPORTED;
  return 0;
}
}  // namespace

int HostErrorFromErrno(int err, HostCallKind call) {
  if (err == EINTR) return HOST_INTERRUPTED;
  if (call == HostCallKind::Lock)
    if (const int outcome = LockOutcome(err)) return outcome;
  switch (err) {
    case ENOENT:
      return FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
      return TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
      return ACCESS_DENIED;
    case EBADF:
      return INVALID_HANDLE;
    case EROFS:
      return WRITE_PROTECTED;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return DRIVE_NOT_READY;
    case EIO:
      return call == HostCallKind::Read    ? READ_FAULT
             : call == HostCallKind::Write ? WRITE_FAULT
                                           : GENERAL_FAILURE;
    default:
      return GENERAL_FAILURE;
  }
}

bool IsShortWriteErrno(int err) {
  return err == ENOSPC || err == EDQUOT || err == EFBIG || err == EPIPE;
}
