// The wait for the library lock, checked or tried.
#include "platform/file_lock.h"

#include "platform/file_table.h"
#include "platform/interrupt.h"
#include "platform/run_end.h"

int TryLockFile(FileHandle file, LockKind kind) {
  CheckInterrupt();
  if (IsStandardHandle(file)) return 0;
  if (const int error = WriteOutFile(file)) return error;
  for (;;) {
    const int error = Host.Lock(HostOf(file), kind);
    if (error == 0 || error == HOST_NOT_SUPPORTED) return 0;  // no locks here: as DOS, without
    if (error != HOST_INTERRUPTED) return error;
    CheckInterrupt();
  }
}

void LockFile(FileHandle file, LockKind kind, CallSite site) {
  if (const int error = TryLockFile(file, kind)) FailureStop(error, site);
}
