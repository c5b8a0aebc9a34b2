// errno to DOS error numbers: the one place on this host where an errno becomes what a
// DOS program would have been told.
#pragma once

enum class HostOp { Read, Write, Other };

// The DOS error number for a failed host call of the given kind.
int DosErrorFromErrno(int err, HostOp op);

// Errors that DOS reports as a write that took fewer bytes than asked (a full disk),
// not as a failure of its own.
bool IsShortWriteErrno(int err);
