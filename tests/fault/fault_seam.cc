// Start-up seam of the test-only zdrtool_faulty: wraps the host call table so that one
// chosen operation of a run fails the way a failing disk would make it fail, and logs
// every operation it counts. Only this test binary reads ZDR_FAULT and ZDR_FAULT_LOG;
// the shipped zdrtool is linked without this file.
//
//   ZDR_FAULT=count            count and log, fail nothing
//   ZDR_FAULT=fail:K:ERRNO     file operation K fails with errno ERRNO
//   ZDR_FAULT=short:K          file operation K, a write, takes half its bytes, and the
//                              disk is full from then on (every later file write: ENOSPC)
//   ZDR_FAULT=console:K:ERRNO  write K to standard output fails with errno ERRNO
//   ZDR_FAULT_LOG=path         one line per counted call: "file K OP" or "console K"
//
// File operations are the host calls on descriptors other than standard input and
// output: every open, and read, write, seek, fstat and close on any other descriptor.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host_calls.h"

namespace {
enum class Mode { Off, Count, Fail, Short, Console };

struct Fault {
  Mode Kind = Mode::Off;
  long Target = 0;  // 1-based number of the operation to break
  int Errno = 0;
};

Fault fault;
HostCalls real;
long fileCalls = 0;
long consoleWrites = 0;
bool diskFull = false;
int logFd = -1;

bool IsConsole(int fd) { return fd == 0 || fd == 1; }

void Log(const char* kind, long number, const char* op) {
  if (logFd < 0) return;
  char line[64];
  const int n = std::snprintf(line, sizeof line, "%s %ld%s%s\n", kind, number, *op ? " " : "", op);
  if (n > 0 && ::write(logFd, line, static_cast<std::size_t>(n)) < 0) _exit(125);
}

// Counts one file operation; true when it is the one to fail.
bool FileCallFails(const char* op) {
  ++fileCalls;
  Log("file", fileCalls, op);
  return fault.Kind == Mode::Fail && fileCalls == fault.Target;
}

int FaultyOpen(const char* path, int flags, mode_t mode) {
  if (FileCallFails("open")) {
    errno = fault.Errno;
    return -1;
  }
  return real.Open(path, flags, mode);
}

ssize_t FaultyRead(int fd, void* buf, std::size_t count) {
  if (!IsConsole(fd) && FileCallFails("read")) {
    errno = fault.Errno;
    return -1;
  }
  return real.Read(fd, buf, count);
}

ssize_t FaultyWrite(int fd, const void* buf, std::size_t count) {
  if (IsConsole(fd)) {
    if (fd == 1) {
      ++consoleWrites;
      Log("console", consoleWrites, "");
      if (fault.Kind == Mode::Console && consoleWrites == fault.Target) {
        errno = fault.Errno;
        return -1;
      }
    }
    return real.Write(fd, buf, count);
  }
  if (FileCallFails("write")) {
    errno = fault.Errno;
    return -1;
  }
  if (diskFull) {
    errno = ENOSPC;
    return -1;
  }
  if (fault.Kind == Mode::Short && fileCalls == fault.Target) {
    diskFull = true;
    return count / 2 == 0 ? 0 : real.Write(fd, buf, count / 2);
  }
  return real.Write(fd, buf, count);
}

off_t FaultySeek(int fd, off_t offset, int whence) {
  if (!IsConsole(fd) && FileCallFails("seek")) {
    errno = fault.Errno;
    return -1;
  }
  return real.Seek(fd, offset, whence);
}

int FaultyFstat(int fd, struct stat* st) {
  if (!IsConsole(fd) && FileCallFails("fstat")) {
    errno = fault.Errno;
    return -1;
  }
  return real.Fstat(fd, st);
}

int FaultyClose(int fd) {
  if (!IsConsole(fd) && FileCallFails("close")) {
    errno = fault.Errno;
    return -1;
  }
  return real.Close(fd);
}

// "count", "fail:K:ERRNO", "short:K" or "console:K:ERRNO"; anything else stops the run
// with 124, so that a mistyped setting cannot pass for a run without faults.
Fault ParseFault(const char* text) {
  Fault f;
  long target = 0;
  int err = 0;
  if (std::strcmp(text, "count") == 0) {
    f.Kind = Mode::Count;
  } else if (std::sscanf(text, "fail:%ld:%d", &target, &err) == 2 && target > 0 && err > 0) {
    f = {Mode::Fail, target, err};
  } else if (std::sscanf(text, "short:%ld", &target) == 1 && target > 0) {
    f = {Mode::Short, target, 0};
  } else if (std::sscanf(text, "console:%ld:%d", &target, &err) == 2 && target > 0 && err > 0) {
    f = {Mode::Console, target, err};
  } else {
    _exit(124);
  }
  return f;
}

// Runs before main: the table is constant-initialized, so it is in place by now.
const bool installed = [] {
  const char* setting = std::getenv("ZDR_FAULT");
  if (!setting) return false;
  fault = ParseFault(setting);
  if (const char* log = std::getenv("ZDR_FAULT_LOG"))
    logFd = ::open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  real = Host;
  Host = {FaultyOpen, FaultyRead, FaultyWrite, FaultySeek, FaultyFstat, FaultyClose};
  return true;
}();
}  // namespace
