// The lock on the directory of a file about to be made: while it is held, no other run
// looks the name up and makes it, so runs that name one new file in different letter
// cases make it once and all find it.
#pragma once

#include "platform/host.h"
#include "platform/host_names.h"

class DirectoryLock {
 public:
  // Waits for the exclusive lock on the directory that `name` lies in; Ctrl-C meanwhile
  // ends the run, and a device error is a failure stop. Where the host needs no such
  // lock, the file system keeps none, or the directory is missing or may not be read,
  // the run goes on without it, as before.
  explicit DirectoryLock(const ResolvedName& name);
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

 private:
  HostHandle handle_ = NO_HOST_HANDLE;
};
