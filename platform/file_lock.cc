// The wait for the library lock above the host's single tries.
#include "platform/file_lock.h"

#include "platform/busy_wait.h"
#include "platform/file_table.h"
#include "platform/interrupt.h"
#include "platform/run_end.h"

int WaitForLock(HostHandle file, LockKind kind) {
  BusyWait wait;
  for (;;) {
    if (Host.InterruptPending()) return HOST_INTERRUPTED;
    const int result = Host.Lock(file, kind);
    if (result != HOST_LOCK_BUSY) return result;
    if (wait.Pause() == HOST_INTERRUPTED) return HOST_INTERRUPTED;
  }
}

int TryLockFile(FileHandle file, LockKind kind) {
  CheckInterrupt();
  if (IsStandardHandle(file)) return 0;
  if (const int error = WriteOutFile(file)) return error;
  for (;;) {
    const int error = WaitForLock(HostFileOf(file), kind);
    if (error == 0 || error == HOST_NOT_SUPPORTED) return 0;  // no locks here: as DOS, without
    if (error != HOST_INTERRUPTED) return error;
    CheckInterrupt();
  }
}

void LockFile(FileHandle file, LockKind kind, CallSite site) {
  if (const int error = TryLockFile(file, kind)) FailureStop(error, site);
}
