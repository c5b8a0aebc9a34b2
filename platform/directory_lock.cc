// The directory lock: the host's lock on the directory's own handle, taken and let go
// around the lookup and the making of a new file's name.
#include "platform/directory_lock.h"

#include "platform/dos_error.h"
#include "platform/file_lock.h"
#include "platform/path_parts.h"

namespace {
// Where the file system keeps no locks the run goes on without one, as before. NFS keeps
// flock locks as byte locks, which a directory opened for reading cannot take: it
// answers with a bad handle (6), which says the same.
bool NoLocksHere(int error) { return error == HOST_NOT_SUPPORTED || error == INVALID_HANDLE; }

// Runs of the tool hold a directory's lock only while they look a name up and make it;
// a lock that is not granted at once is most likely another program's (`flock DIR
// command`), which may hold it for long: the notice hears of it.
int WaitForDirectoryLock(OperationContext& context, HostHandle directory,
                         DirectoryWaitNotice& notice) {
  const int first = Host.Lock(directory, LockKind::Exclusive);
  if (first != HOST_LOCK_BUSY) return first;
  notice.WaitingForDirectoryLock();
  return WaitForLock(directory, LockKind::Exclusive, &context);
}
}  // namespace

bool DirectoryLock::Take(OperationContext& context, const ResolvedName& name,
                         DirectoryWaitNotice& notice) {
  if (!MayGoOn(context, {})) return false;
  if (name.Standard) return true;
  HostHandle directory = NO_HOST_HANDLE;
  const int opened = Host.OpenDirectory(DirectoryOf(name.Path).c_str(), &directory);
  if (opened != 0) {
    // Where the directory is missing or may not be read, the make that follows meets
    // that and reports it as it always has.
    if (opened == HOST_NOT_SUPPORTED || LeadsNowhereReachable(opened)) return true;
    return Failed(context, opened, {});
  }
  handle_ = directory;
  for (;;) {
    const int locked = WaitForDirectoryLock(context, directory, notice);
    if (locked == 0 || NoLocksHere(locked)) return true;
    if (locked == HOST_LOCK_BUSY)
      return Failed(context, {LOCK_VIOLATION_ERROR, FailureKind::TimedOut, {}});
    if (locked != HOST_INTERRUPTED) return Failed(context, locked, {});
    if (!MayGoOn(context, {})) return false;
  }
}

bool DirectoryLock::Release(OperationContext& context) {
  if (handle_ == NO_HOST_HANDLE) return true;
  const HostHandle handle = handle_;
  handle_ = NO_HOST_HANDLE;
  if (const int error = Host.Close(handle)) return Failed(context, error, {});
  return true;
}

DirectoryLock::~DirectoryLock() {
  if (handle_ != NO_HOST_HANDLE) (void)Host.Close(handle_);
}
