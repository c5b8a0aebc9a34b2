// errno to what the seam returns: the one place on this host where an errno becomes what
// a DOS program would have been told, or one of the seam's own outcomes.
#pragma once

#include "platform/host_call_kind.h"

// What a failed host call of the given kind returns: a DOS error number, or
// HOST_INTERRUPTED (a signal), HOST_LOCK_BUSY or HOST_NOT_SUPPORTED (a lock call).
int HostErrorFromErrno(int err, HostCallKind call);

// Errors that DOS reports as a write that took fewer bytes than asked (a full disk),
// not as a failure of its own.
bool IsShortWriteErrno(int err);
