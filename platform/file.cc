// The checked file operations over the host calls. Each open file gets a buffer that
// serves the program's small blocks as read-ahead or write-behind, so the host sees few
// large transfers while every DOS-level operation keeps its effect; the standard handles
// pass straight through. Transfers are retried until the count is met, the file ends, or
// (writing) the disk is full.
#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/dos_error.h"
#include "platform/failure.h"
#include "platform/host_calls.h"
#include "platform/host_names.h"
#include "platform/interrupt.h"

namespace {
constexpr mode_t NEW_FILE_MODE = 0666;  // normal attributes: what the umask allows

// Write-behind in blocks of 256 KiB: the host's page cache takes whole aligned blocks of
// this size markedly faster than 64 KiB ones. Read-ahead gains little beyond 64 KiB, and
// a reading file touching only that much of its buffer keeps peak memory under 2 MiB.
constexpr std::uint32_t FILE_BUFFER_SIZE = 256 * 1024;
constexpr std::uint32_t READ_AHEAD_SIZE = 64 * 1024;
static_assert((FILE_BUFFER_SIZE & (FILE_BUFFER_SIZE - 1)) == 0, "a power of two");
static_assert((READ_AHEAD_SIZE & (READ_AHEAD_SIZE - 1)) == 0, "a power of two");
static_assert(READ_AHEAD_SIZE <= FILE_BUFFER_SIZE);
// The first read after an open or a seek fetches only up to this boundary: a lone read of
// the master index needs no more, and a copy that goes on reads whole blocks from there.
constexpr std::uint32_t FIRST_READ_BOUNDARY = 4096;
// The library and one source or output file are open at a time; a file beyond the
// table is passed straight through.
constexpr int BUFFERED_FILES = 2;

enum class BufferUse { Nothing, ReadAhead, WriteBehind };

// One open file and its buffer. The host position and the DOS position differ by what
// the buffer holds:
// - Nothing: both are the same.
// - ReadAhead: the bytes up to Data[End] are the file's bytes that end at the host
//   position; the DOS position is at Data[Next].
// - WriteBehind: Data[Next, End) are still to be written at the host position; the DOS
//   position is that of Data[End].
// A buffer starts filling at the host position's offset within its block (READ_AHEAD_SIZE
// or FILE_BUFFER_SIZE), so after the first one every host transfer is a whole aligned
// block. The tracked host position serves only that alignment; where the bytes go is the
// host's own position.
struct OpenFileEntry {
  FileHandle File = -1;  // -1: a free entry
  bool Shared = false;   // another open handle leads to the same file: no buffering
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t HostPosition = 0;
  bool Streaming = false;  // read on since the last open or seek: fill whole blocks
  BufferUse Use = BufferUse::Nothing;
  std::uint32_t Next = 0;
  std::uint32_t End = 0;
  std::uint8_t Data[FILE_BUFFER_SIZE];
};

OpenFileEntry openFiles[BUFFERED_FILES];

bool IsStandardHandle(FileHandle file) { return file == STANDARD_INPUT || file == STANDARD_OUTPUT; }

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// DOS tells a missing file (2) from a missing directory on its path (3).
int OpenErrorCode(int err, const std::string& path) {
  if (err != ENOENT) return DosErrorFromErrno(err, HostOp::Other);
  struct stat st;
  const std::string dir = DirectoryOf(path);
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? FILE_NOT_FOUND : PATH_NOT_FOUND;
}

// Opens the host file; returns the handle, or -1 with `code` set.
FileHandle HostOpen(const Str255& name, int flags, int& code) {
  const std::string path = HostPath(name.View());
  for (;;) {
    const int fd = Host.Open(path.c_str(), flags | O_NOCTTY, NEW_FILE_MODE);
    if (fd >= 0) return fd;
    if (errno == EINTR) {
      CheckInterrupt();
      continue;
    }
    code = OpenErrorCode(errno, path);
    return -1;
  }
}

// Data written through the standard output handle must follow the console text
// written before it.
void BeforeTransfer(FileHandle file, CallSite site) {
  CheckInterrupt();
  if (file == STANDARD_OUTPUT) FlushConsole(site);
}

// The entry of an open file, buffered or shared; null for the standard handles and for
// files beyond the table.
OpenFileEntry* EntryOf(FileHandle file) {
  for (OpenFileEntry& entry : openFiles)
    if (entry.File == file) return &entry;
  return nullptr;
}

// The entry of an open file whose transfers go through its buffer.
OpenFileEntry* BufferOf(FileHandle file) {
  OpenFileEntry* entry = EntryOf(file);
  return entry && !entry->Shared ? entry : nullptr;
}

void EmptyBuffer(OpenFileEntry& entry) {
  entry.Use = BufferUse::Nothing;
  entry.Next = 0;
  entry.End = 0;
}

// Starts a read-ahead or write-behind at the host position (the buffer being empty).
void StartBuffer(OpenFileEntry& entry, BufferUse use) {
  entry.Use = use;
  const std::uint32_t block = use == BufferUse::ReadAhead ? READ_AHEAD_SIZE : FILE_BUFFER_SIZE;
  entry.Next = static_cast<std::uint32_t>(entry.HostPosition & (block - 1));
  entry.End = entry.Next;
}

// Writes out the pending bytes, keeping the entry right after every host write (a Ctrl-C
// seen meanwhile writes out the rest). Returns 0, or the DOS error number of a write-out
// that could not place every byte; the bytes left are dropped then, as the run ends.
int WriteOutPending(OpenFileEntry& entry, bool checkInterrupt) {
  int code = 0;
  while (entry.Use == BufferUse::WriteBehind && entry.Next < entry.End) {
    const ssize_t n = Host.Write(entry.File, entry.Data + entry.Next, entry.End - entry.Next);
    if (n > 0) {
      entry.Next += static_cast<std::uint32_t>(n);
      entry.HostPosition += n;
    } else if (n < 0 && errno == EINTR) {
      if (checkInterrupt) CheckInterrupt();
    } else {
      code = (n == 0 || IsShortWriteErrno(errno)) ? SHORT_WRITE_ERROR
                                                  : DosErrorFromErrno(errno, HostOp::Write);
      break;
    }
  }
  if (entry.Use == BufferUse::WriteBehind) EmptyBuffer(entry);
  return code;
}

// A write-out that cannot place all its bytes (a full disk) is failure stop 101 here,
// before anything that follows can record the bytes as stored.
void WriteOutOrStop(OpenFileEntry& entry, CallSite site) {
  if (const int code = WriteOutPending(entry, true); code != 0) FailureStop(code, site);
}

// Brings the host position back to the DOS position and empties the buffer.
void SettleBuffer(OpenFileEntry& entry, CallSite site) {
  if (entry.Use == BufferUse::WriteBehind) WriteOutOrStop(entry, site);
  if (entry.Use != BufferUse::ReadAhead) return;
  const off_t ahead = static_cast<off_t>(entry.End - entry.Next);
  EmptyBuffer(entry);
  if (ahead == 0) return;
  const off_t back = Host.Seek(entry.File, -ahead, SEEK_CUR);
  if (back < 0) FailureStop(DosErrorFromErrno(errno, HostOp::Other), site);
  entry.HostPosition = back;
}

bool SameFile(const struct stat& st, dev_t device, ino_t inode) {
  return st.st_dev == device && st.st_ino == inode;
}

// Gives a newly opened file an entry. Two handles on one file would each see the other's
// bytes late through their buffers, so such files go unbuffered, as do files whose
// identity cannot be told and a host file that took a standard handle's number.
void TrackOpenedFile(FileHandle file, CallSite site) {
  struct stat st;
  if (IsStandardHandle(file) || Host.Fstat(file, &st) != 0) return;
  bool shared = false;
  for (OpenFileEntry& other : openFiles) {
    if (other.File < 0 || !SameFile(st, other.Device, other.Inode)) continue;
    shared = true;
    if (!other.Shared) SettleBuffer(other, site);
    other.Shared = true;
  }
  OpenFileEntry* entry = EntryOf(-1);
  if (!entry) return;
  entry->File = file;
  entry->Shared = shared;
  entry->Device = st.st_dev;
  entry->Inode = st.st_ino;
  entry->HostPosition = 0;  // a file is opened at its start
  entry->Streaming = false;
  EmptyBuffer(*entry);
}

// One host read into `buffer`: the bytes delivered, 0 at the end of the file, or -1 with
// `code` set.
ssize_t HostReadOnce(FileHandle file, void* buffer, std::uint32_t count, int& code) {
  for (;;) {
    const ssize_t n = Host.Read(file, buffer, count);
    if (n >= 0) return n;
    if (errno != EINTR) {
      code = DosErrorFromErrno(errno, HostOp::Read);
      return -1;
    }
    CheckInterrupt();
  }
}

// Reads until `count` or the end of the file; on an error returns what came before it,
// with `code` set.
std::uint32_t ReadUpTo(FileHandle file, void* buffer, std::uint32_t count, int& code) {
  std::uint32_t done = 0;
  code = 0;
  while (done < count) {
    const ssize_t n = HostReadOnce(file, static_cast<char*>(buffer) + done, count - done, code);
    if (n <= 0) break;
    done += static_cast<std::uint32_t>(n);
  }
  return done;
}

// How much a read-ahead that starts at Data[Next] asks for, the caller wanting `wanted`.
std::uint32_t FillSize(const OpenFileEntry& entry, std::uint32_t wanted) {
  const std::uint32_t room = READ_AHEAD_SIZE - entry.Next;
  if (entry.Streaming || wanted >= room) return room;
  const std::uint32_t boundary = FIRST_READ_BOUNDARY - 1;
  const std::uint32_t end = (entry.Next + wanted + boundary) & ~boundary;
  return std::min(room, end - entry.Next);
}

// The same through the read-ahead: pending writes go out first, so the read sees them.
std::uint32_t ReadBuffered(OpenFileEntry& entry, void* buffer, std::uint32_t count, int& code,
                           CallSite site) {
  if (entry.Use == BufferUse::WriteBehind) WriteOutOrStop(entry, site);
  std::uint32_t done = 0;
  code = 0;
  while (done < count) {
    if (entry.Use == BufferUse::ReadAhead && entry.Next < entry.End) {
      const std::uint32_t part = std::min(count - done, entry.End - entry.Next);
      std::memcpy(static_cast<char*>(buffer) + done, entry.Data + entry.Next, part);
      entry.Next += part;
      done += part;
      continue;
    }
    StartBuffer(entry, BufferUse::ReadAhead);  // all delivered: at the DOS position again
    const ssize_t n =
        HostReadOnce(entry.File, entry.Data + entry.Next, FillSize(entry, count - done), code);
    entry.Streaming = true;
    if (n <= 0) {
      EmptyBuffer(entry);
      break;
    }
    entry.HostPosition += n;
    entry.End += static_cast<std::uint32_t>(n);
  }
  return done;
}

std::uint32_t ReadAny(FileHandle file, void* buffer, std::uint32_t count, int& code,
                      CallSite site) {
  if (OpenFileEntry* entry = BufferOf(file)) return ReadBuffered(*entry, buffer, count, code, site);
  return ReadUpTo(file, buffer, count, code);
}

// Writes straight to the host: the bytes taken, fewer on a full disk.
std::uint32_t WriteDirect(FileHandle file, const void* buffer, std::uint32_t count, CallSite site) {
  std::uint32_t done = 0;
  while (done < count) {
    const ssize_t n = Host.Write(file, static_cast<const char*>(buffer) + done, count - done);
    if (n > 0) {
      done += static_cast<std::uint32_t>(n);
    } else if (n < 0 && errno == EINTR) {
      CheckInterrupt();
    } else if (n == 0 || IsShortWriteErrno(errno)) {
      break;  // a full disk: DOS reports the bytes it took
    } else {
      FailureStop(DosErrorFromErrno(errno, HostOp::Write), site);
    }
  }
  return done;
}

// Lands the bytes in the write-behind, writing it out whenever it fills. Every byte is
// taken: a write-out that falls short has ended the run with 101.
std::uint32_t WriteBuffered(OpenFileEntry& entry, const void* buffer, std::uint32_t count,
                            CallSite site) {
  if (entry.Use == BufferUse::ReadAhead) SettleBuffer(entry, site);
  if (entry.Use == BufferUse::Nothing) StartBuffer(entry, BufferUse::WriteBehind);
  std::uint32_t done = 0;
  while (done < count) {
    const std::uint32_t part = std::min(count - done, FILE_BUFFER_SIZE - entry.End);
    std::memcpy(entry.Data + entry.End, static_cast<const char*>(buffer) + done, part);
    entry.End += part;
    done += part;
    if (entry.End == FILE_BUFFER_SIZE) {
      WriteOutOrStop(entry, site);
      StartBuffer(entry, BufferUse::WriteBehind);
    }
  }
  return count;
}
}  // namespace

FileHandle OpenFile(const Str255& name, CallSite site) {
  CheckInterrupt();
  if (name.Length() == 0) return STANDARD_INPUT;
  int code = 0;
  const FileHandle fd = HostOpen(name, O_RDWR, code);
  if (fd < 0) FailureStop(code, site);
  TrackOpenedFile(fd, site);
  return fd;
}

OpenProbe ProbeOpenFile(const Str255& name, CallSite site) {
  CheckInterrupt();
  if (name.Length() == 0) return {STANDARD_INPUT, 0};
  int code = 0;
  const FileHandle fd = HostOpen(name, O_RDWR, code);
  if (fd < 0) return {std::nullopt, code};
  TrackOpenedFile(fd, site);
  return {fd, 0};
}

FileHandle CreateFile(const Str255& name, CallSite site) {
  CheckInterrupt();
  if (name.Length() == 0) return STANDARD_OUTPUT;
  int code = 0;
  const FileHandle fd = HostOpen(name, O_RDWR | O_CREAT | O_TRUNC, code);
  if (fd < 0) FailureStop(code, site);
  TrackOpenedFile(fd, site);
  return fd;
}

void CloseFile(FileHandle file, CallSite site) {
  CheckInterrupt();
  if (IsStandardHandle(file)) return;
  if (OpenFileEntry* entry = EntryOf(file)) {
    WriteOutOrStop(*entry, site);
    EmptyBuffer(*entry);
    entry->File = -1;
  }
  if (Host.Close(file) != 0 && errno != EINTR)
    FailureStop(DosErrorFromErrno(errno, HostOp::Other), site);
}

void SeekFile(FileHandle file, std::uint32_t position, CallSite site) {
  BeforeTransfer(file, site);
  OpenFileEntry* entry = BufferOf(file);
  if (entry) {
    WriteOutOrStop(*entry, site);
    EmptyBuffer(*entry);  // the read-ahead is dropped: the host position is set anew
  }
  if (Host.Seek(file, static_cast<off_t>(position), SEEK_SET) < 0)
    FailureStop(DosErrorFromErrno(errno, HostOp::Other), site);
  if (entry) {
    entry->HostPosition = static_cast<off_t>(position);
    entry->Streaming = false;
  }
}

std::int64_t FileSize(FileHandle file, CallSite site) {
  BeforeTransfer(file, site);
  // The read-ahead stays: the host position is put back where it was.
  if (OpenFileEntry* entry = BufferOf(file)) WriteOutOrStop(*entry, site);
  const off_t here = Host.Seek(file, 0, SEEK_CUR);
  const off_t end = here < 0 ? -1 : Host.Seek(file, 0, SEEK_END);
  if (end < 0 || Host.Seek(file, here, SEEK_SET) < 0)
    FailureStop(DosErrorFromErrno(errno, HostOp::Other), site);
  return end;
}

std::uint32_t ReadBlock(FileHandle file, void* buffer, std::uint32_t count, CallSite site) {
  CheckInterrupt();
  int code = 0;
  const std::uint32_t done = ReadAny(file, buffer, count, code, site);
  if (code != 0) FailureStop(code, site);
  return done;
}

void ReadWholeBlock(FileHandle file, void* buffer, std::uint32_t count, CallSite site) {
  if (ReadBlock(file, buffer, count, site) < count) FailureStop(SHORT_READ_ERROR, site);
}

std::uint32_t WriteBlock(FileHandle file, const void* buffer, std::uint32_t count, CallSite site) {
  BeforeTransfer(file, site);
  if (count == 0) return 0;  // moves nothing: a buffered file keeps its read-ahead
  if (OpenFileEntry* entry = BufferOf(file)) return WriteBuffered(*entry, buffer, count, site);
  return WriteDirect(file, buffer, count, site);
}

void WriteWholeBlock(FileHandle file, const void* buffer, std::uint32_t count, CallSite site) {
  if (WriteBlock(file, buffer, count, site) < count) FailureStop(SHORT_WRITE_ERROR, site);
}

void RefuseSameFile(const Str255& name, FileHandle file, CallSite site) {
  CheckInterrupt();
  if (name.Length() == 0) return;
  struct stat open, named;
  // Without the open file's identity the name cannot be cleared, and creating it might
  // cut that very file.
  if (Host.Fstat(file, &open) != 0) FailureStop(DosErrorFromErrno(errno, HostOp::Other), site);
  const std::string path = HostPath(name.View());
  if (stat(path.c_str(), &named) != 0) return;  // no file of that name yet
  if (SameFile(named, open.st_dev, open.st_ino)) FailureStop(ACCESS_DENIED, site);
}

void FlushFilesQuietly() {
  for (OpenFileEntry& entry : openFiles)
    if (entry.File >= 0 && !entry.Shared) WriteOutPending(entry, false);
}
