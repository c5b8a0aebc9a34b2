// The lock on the directory of a file about to be made: while it is held, no other run
// looks the name up and makes it, so runs that name one new file in different letter
// cases make it once and all find it.
//
// Usage: Take() before the lookup, Release() once the name is made (its status is the
// close's); a lock still held when the object goes (an operation that failed on the way)
// is let go quietly.
#pragma once

#include "platform/host.h"
#include "platform/host_names.h"
#include "platform/operation_context.h"

// Told when the directory's lock is not granted at once (most likely another program
// holds it, which may hold it for long): zdrtool says so at a terminal.
class DirectoryWaitNotice {
 public:
  virtual void WaitingForDirectoryLock() = 0;

 protected:
  DirectoryWaitNotice() = default;
  ~DirectoryWaitNotice() = default;
  DirectoryWaitNotice(const DirectoryWaitNotice&) = default;
  DirectoryWaitNotice& operator=(const DirectoryWaitNotice&) = default;
};

class DirectoryLock {
 public:
  DirectoryLock() = default;
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  // Waits for the exclusive lock on the directory that `name` lies in, within the
  // context's limit. Where the host needs no such lock, the file system keeps none, or the
  // directory is missing or may not be read, the operation goes on without it, as before.
  // False when the context was told of a failure (a device error, a wait given up) or
  // stopped the wait.
  [[nodiscard]] bool Take(OperationContext& context, const ResolvedName& name,
                          DirectoryWaitNotice& notice);

  // Closing the directory's only handle lets its lock go; false when the close failed
  // (the context told).
  [[nodiscard]] bool Release(OperationContext& context);

 private:
  HostHandle handle_ = NO_HOST_HANDLE;
};
