// File operations on DOS terms: DOS names, DOS handles, 32-bit positions, DOS error
// numbers. A core operation reports its failure to its session's context and returns
// false; zdrtool's checked form of it ends the run by the failure stop; a Try operation
// returns its error and fails only when asked to stop (Ctrl-C).
//
// Where each part of the file layer lives:
//   file.h / file_open.cc   opening (the open policies) and the checked transfers
//            / file.cc      (seek, size, read, write, close)
//   file_handle.h           the DOS handle numbers
//   file_table.{h,cc}       the handle table; each transfer through a buffer or straight
//   file_buffer.{h,cc}      read-ahead and write-behind (sizes: host_constants.h)
//   direct_io.{h,cc}        unbuffered host transfers, a signal retried
//   file_lock.{h,cc}        the library lock and the one wait for it
//   file_sync.{h,cc}        flushes to the device, of a file and of a directory
//   whole_file.{h,cc}       a new library that appears whole, already locked
//   fast_copy.{h,cc}        the host's copy between two open files, beside the buffers
//   host_names.{h,cc}       DOS names to host paths (ResolvedName: once per use), and the
//                           same-file checks
// platform/README.md maps the whole layer.
#pragma once

#include <cstdint>
#include <string>

#include "platform/call_site.h"
#include "platform/file_handle.h"
#include "platform/host.h"
#include "platform/host_names.h"
#include "platform/session.h"
#include "platform/short_string.h"

// The core forms: each takes the session it runs in, reports a failure to the session's
// context at its caller's site and returns false (zdrtool's context never returns from a
// failure: there they end the run as the checked forms below always have). Each asks the
// context whether to stop where the run looks at Ctrl-C.

// Opens the regular file at `hostPath` (a host path as it stands: no lookup of its letter
// case) with `mode`; a lease another program holds is waited out.
[[nodiscard]] bool OpenHostFile(Session& at, const std::string& hostPath, OpenMode mode,
                                FileHandle& file, CallSite site = {});

// The same for a caller that handles the open's failure itself: the handle, or NO_FILE
// and the DOS error in `attempt`. False only when the context stopped the operation.
struct OpenAttempt {
  FileHandle Handle = NO_FILE;
  int Error = 0;
};
[[nodiscard]] bool TryOpenHostFile(Session& at, const std::string& hostPath, OpenMode mode,
                                   OpenAttempt& attempt, CallSite site = {});

[[nodiscard]] bool CloseFile(Session& at, FileHandle file, CallSite site = {});
[[nodiscard]] bool SeekFile(Session& at, FileHandle file, std::uint32_t position,
                            CallSite site = {});
[[nodiscard]] bool FileSize(Session& at, FileHandle file, std::int64_t& size, CallSite site = {});
[[nodiscard]] bool ReadBlock(Session& at, FileHandle file, void* buffer, std::uint32_t count,
                             std::uint32_t& got, CallSite site = {});
[[nodiscard]] bool ReadWholeBlock(Session& at, FileHandle file, void* buffer, std::uint32_t count,
                                  CallSite site = {});
[[nodiscard]] bool WriteBlock(Session& at, FileHandle file, const void* buffer, std::uint32_t count,
                              std::uint32_t& taken, CallSite site = {});
[[nodiscard]] bool WriteWholeBlock(Session& at, FileHandle file, const void* buffer,
                                   std::uint32_t count, CallSite site = {});
[[nodiscard]] bool WriteWholeBlockAtOnce(Session& at, FileHandle file, const void* buffer,
                                         std::uint32_t count, CallSite site = {});

// zdrtool's checked forms, on the run's session: a failure is the failure stop.
// Opens an existing file for reading and writing; never creates one.
FileHandle OpenFile(const Str255& name, CallSite site = {});

// Opens the regular file at `hostPath`, a host path exactly as a search found it (no
// lookup of its letter case), for reading and writing. A file that is gone meanwhile is
// failure stop 2 (3 when its directory went too); one that is no regular file any more (a FIFO, a
// socket, a device, a directory) is failure stop 5, and nothing waits on it.
FileHandle OpenFoundFile(const std::string& hostPath, CallSite site = {});

// The same open for a caller that handles its failure: the handle, or NO_FILE and the
// DOS error.
OpenAttempt TryOpenFile(const ResolvedName& name);

// Makes a new file, or cuts the existing file of that name (in any letter case) to 0:
// looked up here, or as looked up before (for a check on the same name first).
FileHandle CreateFile(const Str255& name, CallSite site = {});
FileHandle CreateFile(const ResolvedName& name, CallSite site = {});

// Makes a new file, or opens the existing file of that name (in any letter case) as it
// is, for a caller that decides under a lock whether the file is new: the handle, or
// NO_FILE and the DOS error.
OpenAttempt TryCreateOrOpenFile(const ResolvedName& name);

void CloseFile(FileHandle file, CallSite site = {});

// Sets the position from the start of the file; a position past the end is no failure.
void SeekFile(FileHandle file, std::uint32_t position, CallSite site = {});

// The file's size in bytes; the position stays where it was.
std::int64_t FileSize(FileHandle file, CallSite site = {});

// Reads up to `count` bytes; fewer (at the end of the file) is no failure.
std::uint32_t ReadBlock(FileHandle file, void* buffer, std::uint32_t count, CallSite site = {});

// Reads exactly `count` bytes; fewer is failure stop 100.
void ReadWholeBlock(FileHandle file, void* buffer, std::uint32_t count, CallSite site = {});

// Writes up to `count` bytes; fewer taken (a full disk) is no failure. The bytes for a
// file other than standard output may wait in its buffer until its next seek, size
// query, read or close (or the run's end); a write-out that cannot place them all is
// failure stop 101 at the operation that writes them out.
std::uint32_t WriteBlock(FileHandle file, const void* buffer, std::uint32_t count,
                         CallSite site = {});

// Writes exactly `count` bytes; fewer taken is failure stop 101.
void WriteWholeBlock(FileHandle file, const void* buffer, std::uint32_t count, CallSite site = {});

// The same with one host write, after the bytes still waiting: a run cut off at any
// moment (a kill, a power cut) leaves all of them or none written, never a block torn at
// a buffer's boundary. For a record that must never be half old and half new.
void WriteWholeBlockAtOnce(FileHandle file, const void* buffer, std::uint32_t count,
                           CallSite site = {});
