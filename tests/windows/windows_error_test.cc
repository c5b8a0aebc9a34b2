// GetLastError() codes as DOS error numbers: the codes Windows shares with DOS pass
// through, device errors become DOS's critical-error numbers, and the rest fall to the
// outcomes the layers above act on.
#include "platform/windows/windows_error.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "platform/host.h"

namespace {
TEST(WindowsErrors, BecomeDosErrorNumbers) {
  struct Case {
    DWORD error;
    WindowsCall call;
    int dos;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, WindowsCall::Other, 2},
      {ERROR_INVALID_NAME, WindowsCall::Other, 2},
      {ERROR_PATH_NOT_FOUND, WindowsCall::Other, 3},
      {ERROR_DIRECTORY, WindowsCall::Other, 3},
      {ERROR_FILENAME_EXCED_RANGE, WindowsCall::Other, 3},
      {ERROR_TOO_MANY_OPEN_FILES, WindowsCall::Other, 4},
      {ERROR_ACCESS_DENIED, WindowsCall::Write, 5},
      {ERROR_SHARING_VIOLATION, WindowsCall::Other, 5},
      {ERROR_LOCK_VIOLATION, WindowsCall::Read, 5},
      {ERROR_INVALID_HANDLE, WindowsCall::Read, 6},
      {ERROR_NO_MORE_FILES, WindowsCall::Other, 18},
      // The critical errors, 150 plus the device code, over the whole range.
      {ERROR_WRITE_PROTECT, WindowsCall::Write, 150},
      {ERROR_NOT_READY, WindowsCall::Read, 152},
      {ERROR_CRC, WindowsCall::Read, 154},
      {ERROR_WRITE_FAULT, WindowsCall::Write, 160},
      {ERROR_READ_FAULT, WindowsCall::Read, 161},
      {ERROR_GEN_FAILURE, WindowsCall::Other, 162},
      {ERROR_DEVICE_NOT_CONNECTED, WindowsCall::Read, 152},
      // A device error without a device code is a fault of the transfer it broke.
      {ERROR_IO_DEVICE, WindowsCall::Read, 161},
      {ERROR_IO_DEVICE, WindowsCall::Write, 160},
      {ERROR_IO_DEVICE, WindowsCall::Other, 162},
      {ERROR_DISK_FULL, WindowsCall::Write, HOST_DISK_FULL},
      {ERROR_HANDLE_DISK_FULL, WindowsCall::Write, HOST_DISK_FULL},
      {ERROR_NO_DATA, WindowsCall::Write, HOST_DISK_FULL},
      {ERROR_OPERATION_ABORTED, WindowsCall::Read, HOST_INTERRUPTED},
      // A file system that keeps no locks: the lock is skipped; elsewhere a failure.
      {ERROR_NOT_SUPPORTED, WindowsCall::Lock, HOST_NOT_HERE},
      {ERROR_INVALID_FUNCTION, WindowsCall::Lock, HOST_NOT_HERE},
      {ERROR_NOT_SUPPORTED, WindowsCall::Read, 162},
      {ERROR_INVALID_FUNCTION, WindowsCall::Other, 162},
      // Anything else is DOS's general failure.
      {ERROR_NOT_ENOUGH_MEMORY, WindowsCall::Other, 162},
      {ERROR_INVALID_PARAMETER, WindowsCall::Other, 162},
      {ERROR_NEGATIVE_SEEK, WindowsCall::Other, 162},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HostErrorFromWindows(c.error, c.call), c.dos) << "Windows error " << c.error;
  }
}
}  // namespace
