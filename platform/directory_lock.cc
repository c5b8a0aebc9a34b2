// The directory lock: the host's lock on the directory's own handle, taken and let go
// around the lookup and the making of a new file's name.
#include "platform/directory_lock.h"

#include "platform/console.h"
#include "platform/dos_error.h"
#include "platform/file_lock.h"
#include "platform/interrupt.h"
#include "platform/path_parts.h"
#include "platform/run_end.h"

namespace {
// Where the file system keeps no locks the run goes on without one, as before. NFS keeps
// flock locks as byte locks, which a directory opened for reading cannot take: it
// answers with a bad handle (6), which says the same.
bool NoLocksHere(int error) { return error == HOST_NOT_SUPPORTED || error == INVALID_HANDLE; }

// Runs of the tool hold a directory's lock only while they look a name up and make it;
// a lock that is not granted at once is most likely another program's (`flock DIR
// command`), which may hold it for long: at a terminal the run says what it waits for.
int WaitForDirectoryLock(HostHandle directory) {
  const int first = Host.Lock(directory, LockKind::Exclusive);
  if (first != HOST_LOCK_BUSY) return first;
  WriteTerminalNote(" [waiting for the directory's lock]");
  return WaitForLock(directory, LockKind::Exclusive);
}
}  // namespace

DirectoryLock::DirectoryLock(const ResolvedName& name) {
  CheckInterrupt();
  if (name.Standard) return;
  HostHandle directory = NO_HOST_HANDLE;
  const int opened = Host.OpenDirectory(DirectoryOf(name.Path).c_str(), &directory);
  if (opened != 0) {
    // Where the directory is missing or may not be read, the make that follows meets
    // that and reports it as it always has.
    if (opened == HOST_NOT_SUPPORTED || LeadsNowhereReachable(opened)) return;
    FailureStop(opened, {});
  }
  handle_ = directory;
  const int locked = WaitForDirectoryLock(directory);
  if (locked == HOST_INTERRUPTED) CheckInterrupt();
  if (locked != 0 && !NoLocksHere(locked)) FailureStop(locked, {});
}

// Closing the directory's only handle lets its lock go.
DirectoryLock::~DirectoryLock() {
  if (handle_ == NO_HOST_HANDLE) return;
  if (const int error = Host.Close(handle_)) FailureStop(error, {});
}
