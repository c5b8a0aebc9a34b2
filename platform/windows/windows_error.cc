// GetLastError() to DOS error numbers, as one table. Windows kept DOS's numbering, so most
// codes pass through as they are; the device errors 19 to 31 are DOS's critical errors in
// the same order, and become 150 plus the device code as DOS programs were told.
#include "platform/windows/windows_error.h"

#include <windows.h>

#include "platform/dos_error.h"
#include "platform/host.h"

namespace {
// ERROR_WRITE_PROTECT (19) to ERROR_GEN_FAILURE (31): device codes 0 to 12.
bool IsDeviceError(DWORD error) {
  return error >= ERROR_WRITE_PROTECT && error <= ERROR_GEN_FAILURE;
}

// An I/O error without a device code: a fault of the transfer it broke.
int TransferFault(HostCallKind call) {
  switch (call) {
    case HostCallKind::Read:
      return READ_FAULT;
    case HostCallKind::Write:
      return WRITE_FAULT;
    default:
      return GENERAL_FAILURE;
  }
}
}  // namespace

int HostErrorFromWindows(std::uint32_t error, HostCallKind call) {
  if (IsDeviceError(error)) return WRITE_PROTECTED + static_cast<int>(error - ERROR_WRITE_PROTECT);
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_NAME:  // a name Windows cannot hold names no file
      return FILE_NOT_FOUND;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:  // a file where the path needs a directory
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
      return PATH_NOT_FOUND;
    case ERROR_TOO_MANY_OPEN_FILES:
      return TOO_MANY_OPEN_FILES;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_DELETE_PENDING:
    case ERROR_PRIVILEGE_NOT_HELD:
      return ACCESS_DENIED;
    case ERROR_INVALID_HANDLE:
      return INVALID_HANDLE;
    case ERROR_NO_MORE_FILES:  // the end of a scan, no failure
      return HOST_NO_MORE_ENTRIES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
    case ERROR_BROKEN_PIPE:         // writing to a pipe whose reader is gone (a read takes it
    case ERROR_NO_DATA:             // as the end of the input before asking here), or a named
    case ERROR_PIPE_NOT_CONNECTED:  // pipe's client whose server has disconnected it
      return HOST_DISK_FULL;
    case ERROR_OPERATION_ABORTED:  // the Ctrl-C handler cancelled a waiting call
      return HOST_INTERRUPTED;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
      return call == HostCallKind::Lock ? HOST_NOT_SUPPORTED : GENERAL_FAILURE;
    case ERROR_DEVICE_NOT_CONNECTED:
      return DRIVE_NOT_READY;
    case ERROR_IO_DEVICE:
      return TransferFault(call);
    default:
      return GENERAL_FAILURE;
  }
}
