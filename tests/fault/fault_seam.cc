// Start-up seam of the test-only zdrtool_faulty: wraps the host seam's table so that one
// chosen operation of a run fails the way a failing disk would make it fail, and logs
// every operation it counts. Only this test binary reads ZDR_FAULT and ZDR_FAULT_LOG;
// the shipped zdrtool is linked without this file.
//
//   ZDR_FAULT=count            count and log, fail nothing
//   ZDR_FAULT=fail:K:CODE      file operation K fails with DOS error CODE
//   ZDR_FAULT=short:K          file operation K, a write, takes half its bytes, and the
//                              disk is full from then on (every later file write)
//   ZDR_FAULT=console:K:CODE   write K to standard output fails with DOS error CODE
//   ZDR_FAULT=noflush          count, and answer every flush as a file system without
//                              flushes does
//   ZDR_FAULT=nolocks          count, and answer every lock as a file system without
//                              locks does
//   ZDR_FAULT=kill:K           the run is killed (SIGKILL) just before file operation K,
//                              as a power cut or a kill would cut it off
//   ZDR_FAULT_BLOCK_COPIES=1   the host has no fast copy: every copy goes block by block
//   ZDR_FAULT_NO_HIDDEN=1      the host cannot make a file without a name: a new library
//                              is made the plain way
//   ZDR_FAULT_LOG=path         one line per counted call: "file K OP" or "console K",
//                              with " ending" behind a call the run's ending made
//
// File operations are the table's calls that can fail, on anything but the standard
// handles: open, read, readat (a read at a position), write, seek, size, identify, close,
// stat, link (reading where a symbolic link leads), scan (opening a directory scan), next
// (its next entry), lock, unlock, directory (a directory opened for its lock), hidden (a
// file made without a name), hidden-write (a write to it before it is named),
// hidden-sync (its flush before it is named), publish (its naming), copy, sync (a file's
// flush to the device) and syncdir (a directory's). A short write on a flush is a full
// disk found by the flush.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host.h"
#include "platform/run_end.h"

namespace {
enum class Mode { Off, Count, Fail, Short, Console, NoLocks, NoFlush, Kill };

struct Fault {
  Mode Kind = Mode::Off;
  long Target = 0;  // 1-based number of the operation to break
  int Code = 0;
};

Fault fault;
HostCalls real;
long fileCalls = 0;
long consoleWrites = 0;
bool diskFull = false;
bool blockCopies = false;
bool noHidden = false;
HostHandle unnamed = NO_HOST_HANDLE;  // the file made without a name, until it has one
int logFd = -1;

bool IsConsole(HostHandle handle) {
  return handle == real.Standard(StandardStream::Input) ||
         handle == real.Standard(StandardStream::Output);
}

void Log(const char* kind, long number, const char* op) {
  if (logFd < 0) return;
  char line[64];
  const int n = std::snprintf(line, sizeof line, "%s %ld%s%s%s\n", kind, number, *op ? " " : "", op,
                              RunIsEnding() ? " ending" : "");
  if (n > 0 && ::write(logFd, line, static_cast<std::size_t>(n)) < 0) _exit(125);
}

// Counts one file operation; true when it is the one to fail.
bool FileCallFails(const char* op) {
  ++fileCalls;
  Log("file", fileCalls, op);
  if (fault.Kind == Mode::Kill && fileCalls == fault.Target) ::kill(::getpid(), SIGKILL);
  return fault.Kind == Mode::Fail && fileCalls == fault.Target;
}

// A call on a file (not a standard handle) that fails when its number comes.
bool Fails(HostHandle handle, const char* op) { return !IsConsole(handle) && FileCallFails(op); }

int FaultyOpen(const char* path, OpenMode mode, HostHandle* file) {
  return FileCallFails("open") ? fault.Code : real.Open(path, mode, file);
}

HostIo FaultyRead(HostHandle file, void* buffer, std::size_t count) {
  if (Fails(file, "read")) return {0, fault.Code};
  return real.Read(file, buffer, count);
}

HostIo FaultyReadAt(HostHandle file, void* buffer, std::size_t count, std::int64_t position) {
  if (Fails(file, "readat")) return {0, fault.Code};
  return real.ReadAt(file, buffer, count, position);
}

HostIo ConsoleWrite(HostHandle file, const void* buffer, std::size_t count) {
  if (file == real.Standard(StandardStream::Output)) {
    ++consoleWrites;
    Log("console", consoleWrites, "");
    if (fault.Kind == Mode::Console && consoleWrites == fault.Target) return {0, fault.Code};
  }
  return real.Write(file, buffer, count);
}

HostIo FaultyWrite(HostHandle file, const void* buffer, std::size_t count) {
  if (IsConsole(file)) return ConsoleWrite(file, buffer, count);
  if (FileCallFails(file == unnamed ? "hidden-write" : "write")) return {0, fault.Code};
  if (diskFull) return {0, HOST_DISK_FULL};
  if (fault.Kind == Mode::Short && fileCalls == fault.Target) {
    diskFull = true;
    return count / 2 == 0 ? HostIo{0, HOST_DISK_FULL} : real.Write(file, buffer, count / 2);
  }
  return real.Write(file, buffer, count);
}

int FaultySeek(HostHandle file, std::int64_t offset, SeekFrom from, std::int64_t* position) {
  return Fails(file, "seek") ? fault.Code : real.Seek(file, offset, from, position);
}

int FaultySize(HostHandle file, std::int64_t* size) {
  return Fails(file, "size") ? fault.Code : real.Size(file, size);
}

int FaultyIdentify(HostHandle file, FileIdentity* identity) {
  return Fails(file, "identify") ? fault.Code : real.Identify(file, identity);
}

int FaultyClose(HostHandle file) { return Fails(file, "close") ? fault.Code : real.Close(file); }

int FaultyStat(const char* path, bool followLinks, NameInfo* info) {
  return FileCallFails("stat") ? fault.Code : real.Stat(path, followLinks, info);
}

int FaultyReadLink(const char* path, std::string* target) {
  return FileCallFails("link") ? fault.Code : real.ReadLink(path, target);
}

int FaultyOpenScan(const char* directory, HostHandle* scan) {
  return FileCallFails("scan") ? fault.Code : real.OpenScan(directory, scan);
}

int FaultyNextEntry(HostHandle scan, std::string* name) {
  return FileCallFails("next") ? fault.Code : real.NextEntry(scan, name);
}

int FaultyLock(HostHandle file, LockKind kind) {
  if (Fails(file, "lock")) return fault.Code;
  return fault.Kind == Mode::NoLocks ? HOST_NOT_SUPPORTED : real.Lock(file, kind);
}

int FaultyUnlock(HostHandle file) { return Fails(file, "unlock") ? fault.Code : real.Unlock(file); }

int FaultyOpenDirectory(const char* directory, HostHandle* handle) {
  return FileCallFails("directory") ? fault.Code : real.OpenDirectory(directory, handle);
}

// Cut short like a write: half of what the host would have moved, then a full disk.
int FaultyCreateUnpublished(const char* directory, HostHandle* file) {
  if (noHidden) return HOST_NOT_SUPPORTED;
  if (FileCallFails("hidden")) return fault.Code;
  const int made = real.CreateUnpublished(directory, file);
  if (made == 0) unnamed = *file;
  return made;
}

int FaultyPublish(HostHandle file, const char* path) {
  unnamed = NO_HOST_HANDLE;
  return FileCallFails("publish") ? fault.Code : real.Publish(file, path);
}

HostIo FaultyCopyRange(HostHandle from, HostHandle to, std::size_t count) {
  if (blockCopies) return {0, HOST_NOT_SUPPORTED};
  if (FileCallFails("copy")) return {0, fault.Code};
  if (diskFull) return {0, HOST_DISK_FULL};
  if (fault.Kind == Mode::Short && fileCalls == fault.Target) {
    diskFull = true;
    return count / 2 == 0 ? HostIo{0, HOST_DISK_FULL} : real.CopyRange(from, to, count / 2);
  }
  return real.CopyRange(from, to, count);
}

// Cut short like a write: the device is full, which the flush finds, and so does every
// later write.
int FlushFailure(long number) {
  if (diskFull) return HOST_DISK_FULL;
  if (fault.Kind == Mode::Short && number == fault.Target) {
    diskFull = true;
    return HOST_DISK_FULL;
  }
  return 0;
}

int FaultySync(HostHandle file) {
  if (IsConsole(file)) return real.Sync(file);
  if (FileCallFails(file == unnamed ? "hidden-sync" : "sync")) return fault.Code;
  if (const int full = FlushFailure(fileCalls)) return full;
  return fault.Kind == Mode::NoFlush ? HOST_NOT_SUPPORTED : real.Sync(file);
}

int FaultySyncDirectory(const char* directory) {
  if (FileCallFails("syncdir")) return fault.Code;
  if (const int full = FlushFailure(fileCalls)) return full;
  return fault.Kind == Mode::NoFlush ? HOST_NOT_SUPPORTED : real.SyncDirectory(directory);
}

// "count", "nolocks", "noflush", "fail:K:CODE", "kill:K", "short:K" or "console:K:CODE"; anything
// else stops the run with 124, so that a mistyped setting cannot pass for a run without
// faults.
Fault ParseFault(const char* text) {
  Fault f;
  long target = 0;
  int code = 0;
  if (std::strcmp(text, "count") == 0) {
    f.Kind = Mode::Count;
  } else if (std::strcmp(text, "nolocks") == 0) {
    f.Kind = Mode::NoLocks;
  } else if (std::strcmp(text, "noflush") == 0) {
    f.Kind = Mode::NoFlush;
  } else if (std::sscanf(text, "fail:%ld:%d", &target, &code) == 2 && target > 0 && code > 0) {
    f = {Mode::Fail, target, code};
  } else if (std::sscanf(text, "kill:%ld", &target) == 1 && target > 0) {
    f = {Mode::Kill, target, 0};
  } else if (std::sscanf(text, "short:%ld", &target) == 1 && target > 0) {
    f = {Mode::Short, target, 0};
  } else if (std::sscanf(text, "console:%ld:%d", &target, &code) == 2 && target > 0 && code > 0) {
    f = {Mode::Console, target, code};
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
  blockCopies = std::getenv("ZDR_FAULT_BLOCK_COPIES") != nullptr;
  noHidden = std::getenv("ZDR_FAULT_NO_HIDDEN") != nullptr;
  if (const char* log = std::getenv("ZDR_FAULT_LOG"))
    logFd = ::open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  real = Host;
  Host.Open = FaultyOpen;
  Host.Read = FaultyRead;
  Host.ReadAt = FaultyReadAt;
  Host.Write = FaultyWrite;
  Host.Seek = FaultySeek;
  Host.Size = FaultySize;
  Host.Identify = FaultyIdentify;
  Host.Close = FaultyClose;
  Host.Stat = FaultyStat;
  Host.ReadLink = FaultyReadLink;
  Host.OpenScan = FaultyOpenScan;
  Host.NextEntry = FaultyNextEntry;
  Host.Lock = FaultyLock;
  Host.Unlock = FaultyUnlock;
  Host.OpenDirectory = FaultyOpenDirectory;
  Host.CreateUnpublished = FaultyCreateUnpublished;
  Host.Publish = FaultyPublish;
  Host.CopyRange = FaultyCopyRange;
  Host.Sync = FaultySync;
  Host.SyncDirectory = FaultySyncDirectory;
  return true;
}();
}  // namespace
