// The library lock: a whole-file lock, shared or exclusive, held until the file is
// closed. The host only ever tries once; the wait for a lock another run holds is this
// one loop, which pauses between tries and lets Ctrl-C end the wait at once.
//
// Usage: LockFile(library, LockKind::Exclusive) right after the open; the close lets go.
// Where the file system keeps no locks the run goes on without one, as it would on DOS.
#pragma once

#include "platform/call_site.h"
#include "platform/file_handle.h"
#include "platform/host.h"

// Waits until the host grants the lock. Returns 0, HOST_NOT_SUPPORTED where the file
// system keeps no locks, HOST_INTERRUPTED once Ctrl-C came, or a DOS error number.
int WaitForLock(HostHandle file, LockKind kind);

// The checked wait on an open file, its pending bytes written out first: a failure is
// the failure stop, Ctrl-C ends the run, and no locks here is no failure.
void LockFile(FileHandle file, LockKind kind, CallSite site = {});

// The same for a caller that handles the failure: 0 (locked, or no locks here) or the
// DOS error number. Ctrl-C still ends the run.
int TryLockFile(FileHandle file, LockKind kind);
