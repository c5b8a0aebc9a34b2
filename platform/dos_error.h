// DOS error numbers for host errors: the one place where errno becomes what a DOS
// program would have been told.
#pragma once

enum class HostOp { Read, Write, Other };

// DOS error numbers the tool itself tells apart.
inline constexpr int FILE_NOT_FOUND = 2;
inline constexpr int PATH_NOT_FOUND = 3;
inline constexpr int ACCESS_DENIED = 5;

// DOS error number for a failed host call of the given kind.
int DosErrorFromErrno(int err, HostOp op);

// Errors that DOS reports as a write that took fewer bytes than asked (a full disk),
// not as a failure of its own.
bool IsShortWriteErrno(int err);
