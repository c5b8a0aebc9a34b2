// The library lock: a whole-file lock, shared or exclusive, held until the file is
// closed. The host only ever tries once; the wait for a lock another run holds is this
// one loop, which pauses between tries, gives up at the context's limit and ends at once
// when the context asks to stop (zdrtool: Ctrl-C, and no limit).
//
// Usage: LockFile(at, library, LockKind::Exclusive) right after the open; the close lets
// go. Where the file system keeps no locks the run goes on without one, as it would on DOS.
#pragma once

#include "platform/call_site.h"
#include "platform/file_handle.h"
#include "platform/host.h"
#include "platform/operation_context.h"
#include "platform/session.h"

// Waits until the host grants the lock. Returns 0, HOST_NOT_SUPPORTED where the file
// system keeps no locks, HOST_INTERRUPTED once Ctrl-C came or `context` (if any) asks to
// stop, HOST_LOCK_BUSY once the context's limit is reached, or a DOS error number.
int WaitForLock(HostHandle file, LockKind kind, OperationContext* context);
inline int WaitForLock(HostHandle file, LockKind kind) { return WaitForLock(file, kind, nullptr); }

// The wait on an open file, its pending bytes written out first: a failure (a wait given
// up: FailureKind::TimedOut) goes to the context, and no locks here is no failure.
[[nodiscard]] bool LockFile(Session& at, FileHandle file, LockKind kind, CallSite site = {});

// The same for a caller that handles the lock's failure itself: 0 (locked, or no locks
// here), the DOS error number, or OPERATION_STOPPED once the context was told why the wait
// stopped (asked to, or given up).
int TryLockFile(Session& at, FileHandle file, LockKind kind, CallSite site = {});

// zdrtool's checked form, on the run's session.
void LockFile(FileHandle file, LockKind kind, CallSite site = {});
