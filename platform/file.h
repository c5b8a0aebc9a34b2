// Checked file operations on DOS terms: DOS names, DOS handles, 32-bit positions, DOS
// error numbers. A checked operation that fails ends the run by the failure stop.
#pragma once

#include <cstdint>
#include <string>

#include "platform/call_site.h"
#include "platform/host.h"
#include "platform/short_string.h"

// A DOS file handle. Its number is the tool's own, never the host's, so a data file can
// never be taken for a standard handle. The empty name stands for the standard handles.
using FileHandle = int;
inline constexpr FileHandle STANDARD_INPUT = 0;
inline constexpr FileHandle STANDARD_OUTPUT = 1;
inline constexpr FileHandle NO_FILE = -1;

// Registers the open files' write-out with the run's ending. Opens nothing.
void InitFiles();

// Opens an existing file for reading and writing; never creates one.
FileHandle OpenFile(const Str255& name, CallSite site = {});

// Opens the regular file at `hostPath`, a host path exactly as a search found it (no
// lookup of its letter case), for reading and writing. A file that is gone meanwhile is
// failure stop 2 (3 when its directory went too); one that is no regular file any more (a FIFO, a
// socket, a device, a directory) is failure stop 5, and nothing waits on it.
FileHandle OpenFoundFile(const std::string& hostPath, CallSite site = {});

// The same open for a caller that handles its failure: the handle, or NO_FILE and the
// DOS error.
struct OpenAttempt {
  FileHandle Handle = NO_FILE;
  int Error = 0;
};
OpenAttempt TryOpenFile(const Str255& name, CallSite site = {});

// Makes a new file, or cuts the existing file of that name (in any letter case) to 0.
FileHandle CreateFile(const Str255& name, CallSite site = {});

// Makes a new file, or opens the existing file of that name (in any letter case) as it
// is, for a caller that decides under a lock whether the file is new: the handle, or
// NO_FILE and the DOS error.
OpenAttempt TryCreateOrOpenFile(const Str255& name, CallSite site = {});

// Makes `name` appear as a new file that already holds `count` bytes of `data` and is
// locked for this run alone, so that no other run ever finds it empty or unlocked. Made:
// the handle, positioned behind the bytes. NameTaken: a file of that name came meanwhile,
// nothing was made. NotSupported: the host cannot make a file appear whole here; the caller
// makes it the plain way.
enum class WholeFileOutcome { Made, NameTaken, NotSupported };
struct WholeFileAttempt {
  FileHandle Handle = NO_FILE;
  WholeFileOutcome Outcome = WholeFileOutcome::NotSupported;
};
WholeFileAttempt TryCreateWholeLocked(const Str255& name, const void* data, std::uint32_t count,
                                      CallSite site = {});

// Waits for a lock on the whole file, held until the file is closed. Where the host
// keeps no locks the run goes on without one; Ctrl-C meanwhile ends the run.
void LockFile(FileHandle file, LockKind kind, CallSite site = {});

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

// Moves up to `count` bytes from `from`'s position to `to`'s inside the host, where both
// are regular files of this run and two different files; returns the bytes moved, both
// positions moved on by as many. It stops early, at any byte, where the host cannot go
// on (or at the end of `from`): the caller moves the rest block by block, which then
// meets whatever stopped it (a full disk, an error) exactly as it would have. Ctrl-C ends
// the run between two of the host's moves, each of which moves whole 1024-byte blocks
// of an output written from its start.
std::uint32_t CopyFast(FileHandle from, FileHandle to, std::uint32_t count, CallSite site = {});

// True when the file at `hostPath` (as a search found it) is the very file that `name`
// leads to, whatever names or links lead to either; false when either is not there.
bool IsSameFile(const std::string& hostPath, const Str255& name, CallSite site = {});

// Failure stop 5 (access denied) when `name` leads to the very file that is open as
// `file`, whatever name or link leads there: creating it would cut that file.
void RefuseSameFile(const Str255& name, FileHandle file, CallSite site = {});
