// The checked file operations over the host seam. Each open file gets a DOS handle of
// the tool's own and, while one is free, a buffer that serves the program's small blocks
// as read-ahead or write-behind, so the host sees few large transfers while every
// DOS-level operation keeps its effect; the standard handles pass straight through.
// Inside this file every step returns what it did and a DOS error number; only the
// public checked operations turn an error into the failure stop.
#include "platform/file.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/dos_error.h"
#include "platform/host_names.h"
#include "platform/interrupt.h"
#include "platform/run_end.h"
#include "platform/write_all.h"

namespace {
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
// The library and one source or output file are open at a time; a file opened beyond
// them is passed straight through.
constexpr int BUFFERED_FILES = 2;
// DOS numbers handles 0 to 4 for its standard devices and gives a program 20 in all.
constexpr FileHandle FIRST_FILE_HANDLE = 5;
constexpr int FILE_SLOTS = 15;

enum class BufferUse { Nothing, ReadAhead, WriteBehind };

// A file's buffer. The host position and the DOS position differ by what it holds:
// - Nothing: both are the same.
// - ReadAhead: the bytes up to Data[End] are the file's bytes that end at the host
//   position; the DOS position is at Data[Next].
// - WriteBehind: Data[Next, End) are still to be written at the host position; the DOS
//   position is that of Data[End]. Next moves on with every host write, so a write-out
//   cut off by the run's ending goes on from there.
// A buffer starts filling at the host position's offset within its block (READ_AHEAD_SIZE
// or FILE_BUFFER_SIZE), so after the first one every host transfer is a whole aligned
// block. The tracked host position serves only that alignment; where the bytes go is the
// host's own position.
struct FileBuffer {
  bool InUse = false;
  std::int64_t HostPosition = 0;
  bool Streaming = false;  // read on since the last open or seek: fill whole blocks
  BufferUse Use = BufferUse::Nothing;
  std::size_t Next = 0;
  std::size_t End = 0;
  std::uint8_t Data[FILE_BUFFER_SIZE];
};

struct OpenFileSlot {
  bool InUse = false;
  HostHandle Host = NO_HOST_HANDLE;
  bool Identified = false;  // the host told which file this is
  FileIdentity Identity;
  FileBuffer* Buffer = nullptr;  // none: transfers pass straight through
};

// What a step moved, and the DOS error number that stopped it (0: none).
struct Moved {
  std::uint32_t Done = 0;
  int Error = 0;
};

OpenFileSlot slots[FILE_SLOTS];
FileBuffer buffers[BUFFERED_FILES];

bool IsStandardHandle(FileHandle file) { return file == STANDARD_INPUT || file == STANDARD_OUTPUT; }

// The directory part of a host path: "." for a bare name.
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

OpenFileSlot* SlotOf(FileHandle file) {
  const int index = file - FIRST_FILE_HANDLE;
  if (index < 0 || index >= FILE_SLOTS || !slots[index].InUse) return nullptr;
  return &slots[index];
}

HostHandle HostOf(FileHandle file) {
  if (file == STANDARD_INPUT) return Host.Standard(StandardStream::Input);
  if (file == STANDARD_OUTPUT) return Host.Standard(StandardStream::Output);
  const OpenFileSlot* slot = SlotOf(file);
  return slot ? slot->Host : NO_HOST_HANDLE;
}

void EmptyBuffer(FileBuffer& buffer) {
  buffer.Use = BufferUse::Nothing;
  buffer.Next = 0;
  buffer.End = 0;
}

// Starts a read-ahead or write-behind at the host position (the buffer being empty).
void StartBuffer(FileBuffer& buffer, BufferUse use) {
  buffer.Use = use;
  const std::uint32_t block = use == BufferUse::ReadAhead ? READ_AHEAD_SIZE : FILE_BUFFER_SIZE;
  buffer.Next = static_cast<std::size_t>(buffer.HostPosition & (block - 1));
  buffer.End = buffer.Next;
}

// Writes out the pending bytes. Returns 0, or the DOS error number of a write-out that
// could not place every byte; the bytes left are dropped then, as the run ends.
int WriteOutPending(const OpenFileSlot& slot, void (*onInterrupt)()) {
  FileBuffer& buffer = *slot.Buffer;
  if (buffer.Use != BufferUse::WriteBehind) return 0;
  const std::size_t from = buffer.Next;
  const int result = WriteAll(slot.Host, buffer.Data, buffer.End, buffer.Next, onInterrupt);
  buffer.HostPosition += static_cast<std::int64_t>(buffer.Next - from);
  EmptyBuffer(buffer);
  return result == HOST_DISK_FULL ? SHORT_WRITE_ERROR : result;
}

// Brings the host position back to the DOS position and empties the buffer.
int SettleBuffer(const OpenFileSlot& slot) {
  FileBuffer& buffer = *slot.Buffer;
  if (buffer.Use == BufferUse::WriteBehind) return WriteOutPending(slot, CheckInterrupt);
  if (buffer.Use != BufferUse::ReadAhead) return 0;
  const auto ahead = static_cast<std::int64_t>(buffer.End - buffer.Next);
  EmptyBuffer(buffer);
  if (ahead == 0) return 0;
  return Host.Seek(slot.Host, -ahead, SeekFrom::Current, &buffer.HostPosition);
}

void ReleaseBuffer(OpenFileSlot& slot) {
  if (!slot.Buffer) return;
  EmptyBuffer(*slot.Buffer);
  slot.Buffer->InUse = false;
  slot.Buffer = nullptr;
}

FileBuffer* FreeBuffer() {
  for (FileBuffer& buffer : buffers)
    if (!buffer.InUse) return &buffer;
  return nullptr;
}

// Two handles on one file would each see the other's bytes late through their buffers,
// so every handle on a file opened twice goes unbuffered. A file whose identity the host
// cannot tell goes unbuffered too; DOS itself buffers nothing, so both are safe.
int GiveBuffer(OpenFileSlot& slot) {
  for (OpenFileSlot& other : slots) {
    if (&other == &slot || !other.InUse || !other.Identified || !slot.Identified ||
        !(other.Identity == slot.Identity))
      continue;
    if (other.Buffer) {
      if (const int error = SettleBuffer(other)) return error;
      ReleaseBuffer(other);
    }
    return 0;
  }
  if (!slot.Identified) return 0;
  slot.Buffer = FreeBuffer();
  if (!slot.Buffer) return 0;
  slot.Buffer->InUse = true;
  slot.Buffer->HostPosition = 0;  // a file is opened at its start
  slot.Buffer->Streaming = false;
  EmptyBuffer(*slot.Buffer);
  return 0;
}

// Gives a newly opened host file a DOS handle; more files than DOS would hold is 4.
int TrackOpenedFile(HostHandle host, FileHandle& file) {
  for (int i = 0; i < FILE_SLOTS; ++i) {
    OpenFileSlot& slot = slots[i];
    if (slot.InUse) continue;
    slot = {};
    slot.InUse = true;
    slot.Host = host;
    slot.Identified = Host.Identify(host, &slot.Identity) == 0;
    if (const int error = GiveBuffer(slot)) {
      slot = {};
      return error;
    }
    file = FIRST_FILE_HANDLE + i;
    return 0;
  }
  return TOO_MANY_OPEN_FILES;
}

int OpenAtHostPath(const std::string& path, OpenMode mode, FileHandle& file) {
  HostHandle host = NO_HOST_HANDLE;
  for (;;) {
    const int error = Host.Open(path.c_str(), mode, &host);
    if (error == 0) break;
    if (error != HOST_INTERRUPTED) return error;
    CheckInterrupt();
  }
  const int error = TrackOpenedFile(host, file);
  if (error) Host.Close(host);
  return error;
}

int OpenHostFile(const Str255& name, OpenMode mode, FileHandle& file) {
  CheckInterrupt();
  const HostPathResult path = HostPath(name.View());
  if (path.Error) return path.Error;
  return OpenAtHostPath(path.Path, mode, file);
}

FileHandle OpenOrStop(const Str255& name, OpenMode mode, FileHandle standard, CallSite site) {
  if (name.Length() == 0) return standard;
  FileHandle file = NO_FILE;
  if (const int error = OpenHostFile(name, mode, file)) FailureStop(error, site);
  return file;
}

OpenAttempt TryOpenAs(const Str255& name, OpenMode mode, FileHandle standard) {
  if (name.Length() == 0) return {standard, 0};
  OpenAttempt attempt;
  attempt.Error = OpenHostFile(name, mode, attempt.Handle);
  if (attempt.Error) attempt.Handle = NO_FILE;
  return attempt;
}

// Data written through the standard output handle must follow the console text
// written before it.
void BeforeTransfer(FileHandle file, CallSite site) {
  CheckInterrupt();
  if (file == STANDARD_OUTPUT) FlushConsole(site);
}

// One host read: the bytes delivered (0 at the end of the file), a signal retried.
Moved ReadOnce(HostHandle host, void* buffer, std::size_t count) {
  for (;;) {
    const HostIo io = Host.Read(host, buffer, count);
    if (io.Error == 0) return {static_cast<std::uint32_t>(io.Done), 0};
    if (io.Error != HOST_INTERRUPTED) return {0, io.Error};
    CheckInterrupt();
  }
}

// Reads until `count` or the end of the file.
Moved ReadDirect(HostHandle host, void* buffer, std::uint32_t count) {
  Moved moved;
  while (moved.Done < count) {
    const Moved once = ReadOnce(host, static_cast<char*>(buffer) + moved.Done, count - moved.Done);
    if (once.Error) return {moved.Done, once.Error};
    if (once.Done == 0) break;
    moved.Done += once.Done;
  }
  return moved;
}

// How much a read-ahead that starts at Data[Next] asks for, the caller wanting `wanted`.
std::size_t FillSize(const FileBuffer& buffer, std::uint32_t wanted) {
  const std::size_t room = READ_AHEAD_SIZE - buffer.Next;
  if (buffer.Streaming || wanted >= room) return room;
  const std::size_t boundary = FIRST_READ_BOUNDARY - 1;
  const std::size_t end = (buffer.Next + wanted + boundary) & ~boundary;
  return std::min(room, end - buffer.Next);
}

// The same through the read-ahead: pending writes go out first, so the read sees them.
Moved ReadBuffered(const OpenFileSlot& slot, void* out, std::uint32_t count) {
  FileBuffer& buffer = *slot.Buffer;
  if (buffer.Use == BufferUse::WriteBehind)
    if (const int error = WriteOutPending(slot, CheckInterrupt)) return {0, error};
  Moved moved;
  while (moved.Done < count) {
    if (buffer.Use == BufferUse::ReadAhead && buffer.Next < buffer.End) {
      const auto part = static_cast<std::uint32_t>(
          std::min<std::size_t>(count - moved.Done, buffer.End - buffer.Next));
      std::memcpy(static_cast<char*>(out) + moved.Done, buffer.Data + buffer.Next, part);
      buffer.Next += part;
      moved.Done += part;
      continue;
    }
    StartBuffer(buffer, BufferUse::ReadAhead);  // all delivered: at the DOS position again
    const Moved once =
        ReadOnce(slot.Host, buffer.Data + buffer.Next, FillSize(buffer, count - moved.Done));
    buffer.Streaming = true;
    if (once.Error || once.Done == 0) {
      EmptyBuffer(buffer);
      return {moved.Done, once.Error};
    }
    buffer.HostPosition += once.Done;
    buffer.End += once.Done;
  }
  return moved;
}

Moved ReadAny(FileHandle file, void* buffer, std::uint32_t count) {
  const OpenFileSlot* slot = SlotOf(file);
  if (slot && slot->Buffer) return ReadBuffered(*slot, buffer, count);
  const HostHandle host = HostOf(file);
  if (host == NO_HOST_HANDLE) return {0, INVALID_HANDLE};
  return ReadDirect(host, buffer, count);
}

// Writes straight to the host: the bytes taken, fewer on a full disk (DOS reports the
// bytes it took, no error).
Moved WriteDirect(HostHandle host, const void* buffer, std::uint32_t count) {
  std::size_t done = 0;
  const int result = WriteAll(host, buffer, count, done, CheckInterrupt);
  return {static_cast<std::uint32_t>(done), result == HOST_DISK_FULL ? 0 : result};
}

// Lands the bytes in the write-behind, writing it out whenever it fills. Every byte is
// taken: a write-out that falls short is the error 101 of this write.
Moved WriteBuffered(const OpenFileSlot& slot, const void* data, std::uint32_t count) {
  FileBuffer& buffer = *slot.Buffer;
  if (buffer.Use == BufferUse::ReadAhead)
    if (const int error = SettleBuffer(slot)) return {0, error};
  if (buffer.Use == BufferUse::Nothing) StartBuffer(buffer, BufferUse::WriteBehind);
  Moved moved;
  while (moved.Done < count) {
    const auto part = static_cast<std::uint32_t>(
        std::min<std::size_t>(count - moved.Done, FILE_BUFFER_SIZE - buffer.End));
    std::memcpy(buffer.Data + buffer.End, static_cast<const char*>(data) + moved.Done, part);
    buffer.End += part;
    moved.Done += part;
    if (buffer.End == FILE_BUFFER_SIZE) {
      if (const int error = WriteOutPending(slot, CheckInterrupt)) return {moved.Done, error};
      StartBuffer(buffer, BufferUse::WriteBehind);
    }
  }
  return moved;
}

Moved WriteAny(FileHandle file, const void* buffer, std::uint32_t count) {
  const OpenFileSlot* slot = SlotOf(file);
  if (slot && slot->Buffer) return WriteBuffered(*slot, buffer, count);
  const HostHandle host = HostOf(file);
  if (host == NO_HOST_HANDLE) return {0, INVALID_HANDLE};
  return WriteDirect(host, buffer, count);
}

// Writes out every buffer before any other operation on the file that the host must see
// whole (a seek, a size query, a lock).
int WriteOutFile(FileHandle file) {
  const OpenFileSlot* slot = SlotOf(file);
  if (!slot || !slot->Buffer) return 0;
  return WriteOutPending(*slot, CheckInterrupt);
}

int SeekHost(FileHandle file, std::uint32_t position) {
  OpenFileSlot* slot = SlotOf(file);
  if (slot && slot->Buffer) {
    if (const int error = WriteOutPending(*slot, CheckInterrupt)) return error;
    EmptyBuffer(*slot->Buffer);  // the read-ahead is dropped: the host position is set anew
  }
  if (const int error = Host.Seek(HostOf(file), position, SeekFrom::Start, nullptr)) return error;
  if (slot && slot->Buffer) {
    slot->Buffer->HostPosition = position;
    slot->Buffer->Streaming = false;
  }
  return 0;
}

// The two ends of a fast copy: two different files, each of a slot of this run, their
// buffers settled so the host positions are the DOS positions.
bool ReadyForFastCopy(FileHandle from, FileHandle to) {
  OpenFileSlot* source = SlotOf(from);
  OpenFileSlot* target = SlotOf(to);
  if (!source || !target || !source->Identified || !target->Identified ||
      source->Identity == target->Identity)
    return false;
  for (OpenFileSlot* slot : {source, target})
    if (slot->Buffer && SettleBuffer(*slot) != 0) return false;  // the block path reports it
  return true;
}

// Keeps a buffer's tracked host position (its alignment) with what the host moved.
void MovedOnBy(FileHandle file, std::uint32_t bytes) {
  OpenFileSlot* slot = SlotOf(file);
  if (!slot || !slot->Buffer) return;
  slot->Buffer->HostPosition += bytes;
  slot->Buffer->Streaming = true;
}

int CloseHostFile(FileHandle file) {
  OpenFileSlot* slot = SlotOf(file);
  if (!slot) return INVALID_HANDLE;
  const int pending = slot->Buffer ? WriteOutPending(*slot, CheckInterrupt) : 0;
  const HostHandle host = slot->Host;
  ReleaseBuffer(*slot);
  *slot = {};
  const int closed = Host.Close(host);
  return pending ? pending : closed;
}

// The run's ending: the normal end writes out what waits and reports a failure; an
// ending with an earlier status writes out what it can and releases every file.
int FilesWriteOut(WriteOutMode mode) {
  int first = 0;
  for (OpenFileSlot& slot : slots) {
    if (!slot.InUse) continue;
    if (slot.Buffer) {
      const int error =
          WriteOutPending(slot, mode == WriteOutMode::Checked ? CheckInterrupt : nullptr);
      if (!first) first = error;
    }
    if (mode == WriteOutMode::Quiet) {
      const HostHandle host = slot.Host;
      ReleaseBuffer(slot);
      slot = {};
      (void)Host.Close(host);
    }
  }
  return first;
}
}  // namespace

void InitFiles() { RegisterFileWriteOut(FilesWriteOut); }

FileHandle OpenFile(const Str255& name, CallSite site) {
  return OpenOrStop(name, OpenMode::Existing, STANDARD_INPUT, site);
}

FileHandle OpenFoundFile(const std::string& hostPath, CallSite site) {
  CheckInterrupt();
  FileHandle file = NO_FILE;
  if (const int error = OpenAtHostPath(hostPath, OpenMode::ExistingFile, file))
    FailureStop(error, site);
  return file;
}

OpenAttempt TryOpenFile(const Str255& name, CallSite) {
  return TryOpenAs(name, OpenMode::Existing, STANDARD_INPUT);
}

OpenAttempt TryCreateOrOpenFile(const Str255& name, CallSite) {
  return TryOpenAs(name, OpenMode::CreateOrKeep, STANDARD_OUTPUT);
}

WholeFileAttempt TryCreateWholeLocked(const Str255& name, const void* data, std::uint32_t count,
                                      CallSite site) {
  CheckInterrupt();
  if (name.Length() == 0) return {};
  const HostPathResult path = HostPath(name.View());
  if (path.Error) FailureStop(path.Error, site);
  HostHandle host = NO_HOST_HANDLE;
  // Whatever keeps the host from making the file this way (a directory that is missing
  // or may not be written to, a device error, a name that is no file's) is met again by
  // the plain way, which reports it as it always has.
  if (Host.CreateUnpublished(DirectoryOf(path.Path).c_str(), &host) != 0) return {};
  FileHandle file = NO_FILE;
  if (const int error = TrackOpenedFile(host, file)) {
    Host.Close(host);
    FailureStop(error, site);
  }
  LockFile(file, LockKind::Exclusive, site);  // no other run can see it yet: at once
  // A device that cannot take the bytes (a full disk) is met by the plain way too, which
  // reports it as it always has, the name then holding what fitted.
  const Moved written = WriteAny(file, data, count);
  if (written.Error || written.Done < count || WriteOutFile(file) != 0) {
    (void)CloseHostFile(file);
    return {};
  }
  const int published = Host.Publish(host, path.Path.c_str());
  if (published == 0) return {file, WholeFileOutcome::Made};
  (void)CloseHostFile(file);  // without a name it is gone with its handle
  if (published == FILE_EXISTS) return {NO_FILE, WholeFileOutcome::NameTaken};
  return {};
}

FileHandle CreateFile(const Str255& name, CallSite site) {
  return OpenOrStop(name, OpenMode::CreateOrCut, STANDARD_OUTPUT, site);
}

void LockFile(FileHandle file, LockKind kind, CallSite site) {
  CheckInterrupt();
  if (IsStandardHandle(file)) return;
  if (const int error = WriteOutFile(file)) FailureStop(error, site);
  for (;;) {
    const int error = Host.Lock(HostOf(file), kind);
    if (error == 0 || error == HOST_NOT_SUPPORTED) return;  // no locks here: as DOS, without
    if (error != HOST_INTERRUPTED) FailureStop(error, site);
    CheckInterrupt();
  }
}

void CloseFile(FileHandle file, CallSite site) {
  CheckInterrupt();
  if (IsStandardHandle(file)) return;
  if (const int error = CloseHostFile(file)) FailureStop(error, site);
}

void SeekFile(FileHandle file, std::uint32_t position, CallSite site) {
  BeforeTransfer(file, site);
  if (const int error = SeekHost(file, position)) FailureStop(error, site);
}

std::int64_t FileSize(FileHandle file, CallSite site) {
  BeforeTransfer(file, site);
  // The read-ahead stays: the host puts the position back where it was.
  if (const int error = WriteOutFile(file)) FailureStop(error, site);
  std::int64_t size = 0;
  if (const int error = Host.Size(HostOf(file), &size)) FailureStop(error, site);
  return size;
}

std::uint32_t ReadBlock(FileHandle file, void* buffer, std::uint32_t count, CallSite site) {
  CheckInterrupt();
  const Moved moved = ReadAny(file, buffer, count);
  if (moved.Error) FailureStop(moved.Error, site);
  return moved.Done;
}

void ReadWholeBlock(FileHandle file, void* buffer, std::uint32_t count, CallSite site) {
  if (ReadBlock(file, buffer, count, site) < count) FailureStop(SHORT_READ_ERROR, site);
}

std::uint32_t WriteBlock(FileHandle file, const void* buffer, std::uint32_t count, CallSite site) {
  BeforeTransfer(file, site);
  if (count == 0) return 0;  // moves nothing: a buffered file keeps its read-ahead
  const Moved moved = WriteAny(file, buffer, count);
  if (moved.Error) FailureStop(moved.Error, site);
  return moved.Done;
}

void WriteWholeBlock(FileHandle file, const void* buffer, std::uint32_t count, CallSite site) {
  if (WriteBlock(file, buffer, count, site) < count) FailureStop(SHORT_WRITE_ERROR, site);
}

std::uint32_t CopyFast(FileHandle from, FileHandle to, std::uint32_t count, CallSite site) {
  (void)site;  // what stops the host's moves is met, and reported, by the block path
  CheckInterrupt();
  if (count == 0 || !ReadyForFastCopy(from, to)) return 0;
  std::uint32_t moved = 0;
  while (moved < count) {
    const HostIo io = Host.CopyRange(HostOf(from), HostOf(to), count - moved);
    if (io.Error == HOST_INTERRUPTED) {
      CheckInterrupt();
      continue;
    }
    if (io.Error != 0 || io.Done == 0) break;
    moved += static_cast<std::uint32_t>(io.Done);
    MovedOnBy(from, static_cast<std::uint32_t>(io.Done));
    MovedOnBy(to, static_cast<std::uint32_t>(io.Done));
    CheckInterrupt();
  }
  return moved;
}

namespace {
// What the file that `name` leads to is (links followed); Missing when nothing is there.
NameInfo WhatNameLeadsTo(const Str255& name, CallSite site) {
  const HostPathResult path = HostPath(name.View());
  if (path.Error) FailureStop(path.Error, site);
  NameInfo named;
  if (const int error = Host.Stat(path.Path.c_str(), true, &named)) FailureStop(error, site);
  return named;
}
}  // namespace

bool IsSameFile(const std::string& hostPath, const Str255& name, CallSite site) {
  CheckInterrupt();
  if (name.Length() == 0) return false;
  NameInfo found;
  if (const int error = Host.Stat(hostPath.c_str(), true, &found)) FailureStop(error, site);
  if (found.Kind == NameKind::Missing) return false;
  const NameInfo named = WhatNameLeadsTo(name, site);
  return named.Kind != NameKind::Missing && named.Identity == found.Identity;
}

void RefuseSameFile(const Str255& name, FileHandle file, CallSite site) {
  CheckInterrupt();
  if (name.Length() == 0) return;
  // Without the open file's identity the name cannot be cleared, and creating it might
  // cut that very file.
  FileIdentity open;
  if (const int error = Host.Identify(HostOf(file), &open)) FailureStop(error, site);
  const NameInfo named = WhatNameLeadsTo(name, site);
  if (named.Kind != NameKind::Missing && named.Identity == open) FailureStop(ACCESS_DENIED, site);
}
