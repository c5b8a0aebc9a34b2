// errno to DOS error numbers, as one table. Device errors are the DOS critical-error
// numbers: write-protected, drive not ready, read and write faults.
#include "platform/posix/errno_map.h"

#include <cerrno>

#include "platform/dos_error.h"

int DosErrorFromErrno(int err, HostOp op) {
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
      return op == HostOp::Read ? READ_FAULT : op == HostOp::Write ? WRITE_FAULT : GENERAL_FAILURE;
    default:
      return GENERAL_FAILURE;
  }
}

bool IsShortWriteErrno(int err) {
  return err == ENOSPC || err == EDQUOT || err == EFBIG || err == EPIPE;
}
