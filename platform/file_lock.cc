// The wait for the library lock above the host's single tries.
#include "platform/file_lock.h"

#include "platform/busy_wait.h"
#include "platform/file_table.h"
#include "platform/run_session.h"
#include "platform/session.h"

int WaitForLock(HostHandle file, LockKind kind, OperationContext* context) {
  BusyWait wait(context ? context->LockWaitLimit() : WaitLimit::Never());
  for (;;) {
    if (Host.InterruptPending() || (context && context->StopRequested())) return HOST_INTERRUPTED;
    const int result = Host.Lock(file, kind);
    if (result != HOST_LOCK_BUSY || wait.Expired()) return result;
    if (wait.Pause() == HOST_INTERRUPTED) return HOST_INTERRUPTED;
  }
}

// A wait given up (its limit reached, or the caller stopped it) lets go what its tries
// took on the way (the POSIX host's writer's turn): a file that stays open, as a
// program's library does, must not keep readers waiting for a writer that waits no more.
// zdrtool never gets here: its waits have no limit, and its Ctrl-C ends the run.
namespace {
void GiveUpWait(HostHandle file) { (void)Host.Unlock(file); }
}  // namespace

int TryLockFile(Session& at, FileHandle file, LockKind kind, CallSite site) {
  if (!MayGoOn(at.Context, site)) return OPERATION_STOPPED;
  if (IsStandardHandle(file)) return 0;
  if (const int error = at.Files.WriteOut(file)) return error;
  for (;;) {
    const int error = WaitForLock(at.Files.HostFileOf(file), kind, &at.Context);
    if (error == 0 || error == HOST_NOT_SUPPORTED) return 0;  // no locks here: as DOS, without
    if (error == HOST_LOCK_BUSY) {
      GiveUpWait(at.Files.HostFileOf(file));
      (void)Failed(at.Context, {LOCK_VIOLATION_ERROR, FailureKind::TimedOut, site});
      return OPERATION_STOPPED;
    }
    if (error != HOST_INTERRUPTED) return error;
    if (!MayGoOn(at.Context, site)) {
      GiveUpWait(at.Files.HostFileOf(file));
      return OPERATION_STOPPED;
    }
  }
}

bool LockFile(Session& at, FileHandle file, LockKind kind, CallSite site) {
  const int error = TryLockFile(at, file, kind, site);
  if (error == OPERATION_STOPPED) return false;
  if (error) return Failed(at.Context, error, site);
  return true;
}

void LockFile(FileHandle file, LockKind kind, CallSite site) {
  (void)LockFile(RunSession(), file, kind, site);
}
