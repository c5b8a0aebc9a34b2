// The library lock on Windows: a byte-range lock on one byte far beyond any position the
// tool reads or writes (its positions are 32-bit), shared or exclusive. Windows enforces
// byte-range locks against every handle, the locking one's own siblings included; on a
// byte that holds no data the lock keeps its shared and exclusive meaning between runs of
// the tool and blocks no read or write, as an advisory lock does. A waiting LockFileEx
// cannot be woken by Ctrl-C under Wine (cancelling the main thread's call does not reach
// it), so a lock is only ever tried here: the wait above the seam tries again every few
// milliseconds, sleeping on the Ctrl-C event in between (WindowsPause), so it is granted
// soon after the holder lets go and ended at once by Ctrl-C, on Windows and under Wine
// alike.
#include <windows.h>

#include "platform/dos_error.h"
#include "platform/host.h"
#include "platform/windows/windows_calls.h"
#include "platform/windows/windows_error.h"
#include "platform/windows/windows_handle.h"

namespace {
// The locked byte: offset 2^62, length 1. No file the tool makes or reads reaches it.
constexpr DWORD LOCK_OFFSET_HIGH = 0x40000000;
constexpr DWORD LOCK_LENGTH = 1;

OVERLAPPED LockedByte() {
  OVERLAPPED at = {};
  at.Offset = 0;
  at.OffsetHigh = LOCK_OFFSET_HIGH;
  return at;
}

bool TryLock(HANDLE handle, LockKind kind) {
  OVERLAPPED at = LockedByte();
  DWORD flags = LOCKFILE_FAIL_IMMEDIATELY;
  if (kind == LockKind::Exclusive) flags |= LOCKFILE_EXCLUSIVE_LOCK;
  return LockFileEx(handle, flags, 0, LOCK_LENGTH, 0, &at) != FALSE;
}
}  // namespace

int WindowsLock(HostHandle file, LockKind kind) {
  HANDLE handle = AsWindowsHandle(file);
  if (handle == nullptr) return INVALID_HANDLE;
  if (IsDirectoryLock(handle)) return LockDirectory(handle);
  if (TryLock(handle, kind)) return 0;
  const DWORD error = GetLastError();
  if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return HOST_LOCK_BUSY;
  return HostErrorFromWindows(error, HostCallKind::Lock);
}

int WindowsUnlock(HostHandle file) {
  HANDLE handle = AsWindowsHandle(file);
  if (handle == nullptr) return INVALID_HANDLE;
  if (IsDirectoryLock(handle)) return UnlockDirectory(handle);
  OVERLAPPED at = LockedByte();
  if (UnlockFileEx(handle, 0, LOCK_LENGTH, 0, &at)) return 0;
  const DWORD error = GetLastError();
  // Unlocking a file that holds no lock is no failure (Wine tells it as a lock conflict).
  if (error == ERROR_NOT_LOCKED || error == ERROR_LOCK_VIOLATION) return 0;
  return HostErrorFromWindows(error, HostCallKind::Lock);
}
