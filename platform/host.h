// The host seam: everything the tool asks of an operating system, in the tool's own terms,
// as one table. Each host (platform/posix/, platform/windows/) fills it; tests may put a
// failing call in any entry and put the defaults back with RestoreHostDefaults().
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/terminal_reading.h"

// A host's file, directory scan or standard handle: a descriptor, a DIR*, a HANDLE.
// Nothing above the host looks inside it.
using HostHandle = std::intptr_t;
inline constexpr HostHandle NO_HOST_HANDLE = -1;

// What a call returns besides its result: 0, a DOS error number (platform/dos_error.h,
// always positive: a failure), or one of these outcomes of the seam's own (negative),
// which the layers above act on themselves.
inline constexpr int HOST_INTERRUPTED = -1;      // a signal broke the call off before it
                                                 // moved anything: look at Ctrl-C, then call
                                                 // again
inline constexpr int HOST_DISK_FULL = -2;        // a write the device took nothing of (full
                                                 // disk, file-size limit, closed pipe)
inline constexpr int HOST_NOT_SUPPORTED = -3;    // not supported here (a lock, the fast
                                                 // copy): go on without it
inline constexpr int HOST_LOCK_BUSY = -4;        // another holds a lock that excludes this one
inline constexpr int HOST_NO_MORE_ENTRIES = -5;  // a directory scan is at its end
inline constexpr int HOST_NAME_TAKEN = -6;       // a file of the name to publish is there

// The bytes a transfer moved (meaningful when Error is 0; 0 at the end of a file).
struct HostIo {
  std::size_t Done = 0;
  int Error = 0;
};

// Every mode opens a regular file only (links followed): anything else (a FIFO, a
// socket, a device, a directory) is refused with 5 without being opened or waited on, so
// no data goes where it is not kept and no program at a FIFO's other end is disturbed.
enum class OpenMode {
  Existing,      // read and write; never creates
  ReadOnly,      // read only, so a file the user may not write (or one on a read-only
                 // disk) can be listed and read; never creates
  ExistingFile,  // the same, for a file a search found
  CreateOrCut,   // makes the file, or cuts an existing one to length 0; a link at the
                 // name itself is refused with 5, never written through
  CreateOrKeep   // makes the file, or opens an existing one as it is
};
enum class SeekFrom { Start, Current, End };
enum class NameKind { Missing, Regular, Directory, Other };
enum class LockKind { Shared, Exclusive };
// Error: where a program's messages go. zdrtool writes none there (its messages are on
// standard output, as on DOS); a program on the API asks whether it is a terminal.
enum class StandardStream { Input, Output, Error };

// Which file a handle or a name leads to; equal for every name and link of one file.
struct FileIdentity {
  std::uint64_t Device = 0;
  std::uint64_t File = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

struct NameInfo {
  NameKind Kind = NameKind::Missing;
  FileIdentity Identity;
};

struct HostCalls {
  // Files. Open tells a missing file (2) from a missing directory on its path (3); it
  // answers HOST_LOCK_BUSY while another program holds a lease on the file (a read or
  // write it must break first), having asked the holder to give it back.
  int (*Open)(const char* path, OpenMode mode, HostHandle* file);
  HostIo (*Read)(HostHandle file, void* buffer, std::size_t count);
  // A read of up to `count` bytes at `position`, 0 bytes at or past the end, that several
  // threads may make on one handle at once (POSIX: pread; Windows: ReadFile at an offset).
  // What it does to the handle's own position differs (POSIX keeps it, Windows and DOS
  // move it), so a caller that also reads or writes at that position seeks first. The DOS
  // host seeks, then reads: there only one caller ever reads at a time.
  HostIo (*ReadAt)(HostHandle file, void* buffer, std::size_t count, std::int64_t position);
  HostIo (*Write)(HostHandle file, const void* buffer, std::size_t count);
  int (*Seek)(HostHandle file, std::int64_t offset, SeekFrom from, std::int64_t* position);
  int (*Size)(HostHandle file, std::int64_t* size);
  int (*Identify)(HostHandle file, FileIdentity* identity);
  int (*Close)(HostHandle file);

  // Names. With followLinks false a link is reported as itself (Other), so a dangling
  // link still exists. A name that is not there is Missing, with 0 returned; so is a
  // link followed into a loop.
  int (*Stat)(const char* path, bool followLinks, NameInfo* info);
  // Where a symbolic link at the name itself leads, its target as the link holds it; an
  // empty target when the name is no link or is not there.
  int (*ReadLink)(const char* path, std::string* target);

  // Directory scans: the names of a directory's entries one at a time, in the host's
  // order, "." and ".." among them where the host has them. NextEntry returns 0 with a
  // name, HOST_NO_MORE_ENTRIES at the end, or an error.
  int (*OpenScan)(const char* directory, HostHandle* scan);
  int (*NextEntry)(HostHandle scan, std::string* name);
  void (*CloseScan)(HostHandle scan);

  // The library lock, tried once: 0 when granted, HOST_LOCK_BUSY while another holds a
  // lock that excludes it, HOST_NOT_SUPPORTED where the file system keeps no locks. The
  // wait is above the seam (platform/file_lock.h).
  int (*Lock)(HostHandle file, LockKind kind);
  int (*Unlock)(HostHandle file);

  // A directory opened for its lock alone (Lock, Unlock and Close take it), under which
  // a new file's name is looked up and given. HOST_NOT_SUPPORTED where the host needs
  // none (its names are one name whatever their letter case).
  int (*OpenDirectory)(const char* directory, HostHandle* handle);

  // A file that appears whole: made in `directory` where no other run looks for it
  // (CreateUnpublished: without a name, or under a temporary one), filled and locked
  // through its handle, then given `path` (Publish), which answers HOST_NAME_TAKEN
  // when that name is taken meanwhile. HOST_NOT_SUPPORTED where the host or
  // the file system cannot do it; the caller then makes the file the plain way.
  int (*CreateUnpublished)(const char* directory, HostHandle* file);
  int (*Publish)(HostHandle file, const char* path);
  // The same file given `path` in place of the file there, in one step: a run that opens
  // the name finds the old file or this one, never neither; a run that opened the old
  // file keeps it. The file takes the old one's permission bits (POSIX: and its owner,
  // where the run may give it) before it has the name, where the old one is a regular
  // file (a link at the name passes nothing on). HOST_NOT_SUPPORTED where the host
  // cannot replace a name so (DOS); the old file is then as it was.
  int (*PublishOver)(HostHandle file, const char* path);

  // Durability: Sync puts a file's data, and the size that reaches it, on the device
  // (what a power cut must not take back); SyncDirectory does the same for the names in
  // a directory. HOST_NOT_SUPPORTED where this file or file system offers no such flush (a
  // pipe, a special file) or the host keeps no directories to flush: go on without it.
  int (*Sync)(HostHandle file);
  int (*SyncDirectory)(const char* directory);

  // The fast copy: moves up to `count` bytes from one file's position to another's,
  // inside the host, both positions moving on. HOST_NOT_SUPPORTED where the host cannot do
  // it for these two files; then nothing moved.
  HostIo (*CopyRange)(HostHandle from, HostHandle to, std::size_t count);

  // The console: standard input and output, whether one is a terminal, and a wait until
  // standard input can be read (HOST_INTERRUPTED when Ctrl-C came first). WaitWritable
  // waits until standard output takes a console write (at most 4096 bytes) without
  // waiting: 0 at once when it can, else HOST_INTERRUPTED when Ctrl-C came first.
  HostHandle (*Standard)(StandardStream stream);
  bool (*IsTerminal)(HostHandle handle);
  // How the terminal at `handle` (one IsTerminal found) reads the bytes written to it:
  // which of them it takes as C1 controls (platform/terminal_reading.h).
  TerminalReading (*TerminalReadingOf)(HostHandle handle);
  int (*WaitReadable)(HostHandle handle);
  int (*WaitWritable)(HostHandle handle);

  // A pause of `milliseconds` that Ctrl-C ends at once (HOST_INTERRUPTED, also when it
  // came before); 0 when the time passed.
  int (*Pause)(unsigned milliseconds);

  // The command line that followed the program's name, as the tool's bytes. A host that
  // hands a program its words (POSIX, the DOS start-up's split of its command tail) joins
  // them with single blanks; one that keeps the line as typed (Windows) gives it as it
  // stands. A DOS error when the line cannot be given byte for byte (a character the
  // host's code page lacks), so that no word of it stands for another.
  int (*CommandTail)(int argc, char** argv, std::string* tail);

  // The process: made ready before anything else (the standard handles held, Ctrl-C
  // turned into a flag), asked whether Ctrl-C came, and ended with a status. Exit does
  // not return.
  void (*Prepare)();
  bool (*InterruptPending)();
  void (*Exit)(int status);
};

extern HostCalls Host;

// ReadLink for a host whose names the tool never finds to be links.
inline int NameIsNoLink(const char*, std::string* target) {
  target->clear();
  return 0;
}

// Puts every entry back to the host's own call.
void RestoreHostDefaults();
