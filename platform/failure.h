// What a failed operation hands back: the DOS error number a run would end with, the
// kind of failure, and the place in the program where it happened (the place zdrtool's
// failure line names).
#pragma once

#include "platform/call_site.h"
#include "platform/dos_error.h"

enum class FailureKind {
  None,
  Host,        // the host refused or broke a call: Code is its DOS error number
  ShortRead,   // a file ended before the bytes the operation needs (100)
  ShortWrite,  // a device took fewer bytes than it was given (101)
  Refused,     // the library's own state refuses the operation (full, damaged, same file)
  Cancelled,   // the caller cancelled the operation (zdrtool: Ctrl-C)
  TimedOut     // a lock wait reached the caller's limit
};

// No DOS error names a wait given up: a lock violation is the nearest.
inline constexpr int LOCK_VIOLATION_ERROR = 33;

struct Failure {
  int Code = 0;
  FailureKind Kind = FailureKind::None;
  CallSite Site{nullptr, 0};

  explicit operator bool() const { return Kind != FailureKind::None; }
};

// The failure a DOS error number stands for, its kind told from the number.
inline Failure FailureOf(int code, CallSite site) {
  const FailureKind kind = code == SHORT_READ_ERROR    ? FailureKind::ShortRead
                           : code == SHORT_WRITE_ERROR ? FailureKind::ShortWrite
                                                       : FailureKind::Host;
  return {code, kind, site};
}
