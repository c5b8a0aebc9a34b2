// The Windows host: the host table filled with Win32 calls, and its file, console and
// process calls. Files are opened for reading and writing and shared with everyone, as
// DOS opened them; nothing goes through the C runtime's stdio, whose text mode would
// change the bytes.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/dos_error.h"
#include "platform/host.h"
#include "platform/windows/windows_calls.h"
#include "platform/windows/windows_error.h"
#include "platform/windows/windows_exact_name.h"
#include "platform/windows/windows_handle.h"
#include "platform/windows/windows_interrupt.h"
#include "platform/windows/windows_link.h"
#include "platform/windows/windows_path.h"

namespace {
// A console read that Ctrl-C ended may return before the handler has raised the flag;
// this long is waited for it.
constexpr DWORD CTRL_SETTLE_MS = 100;

HostHandle standardInput = NO_HOST_HANDLE;
HostHandle standardOutput = NO_HOST_HANDLE;
bool standardHeld = false;

// CreateOrCut is no disposition of its own: the file is cut once it is known to be the
// file at the name (CreateOrCutAtTheName).
DWORD Disposition(OpenMode mode) {
  switch (mode) {
    case OpenMode::CreateOrKeep:
      return OPEN_ALWAYS;
    case OpenMode::Existing:
    case OpenMode::ReadOnly:
    case OpenMode::ExistingFile:  // what is no file on a disk is refused for every mode
    case OpenMode::CreateOrCut:
    default:
      return OPEN_EXISTING;
  }
}

DWORD MoveMethod(SeekFrom from) {
  switch (from) {
    case SeekFrom::Current:
      return FILE_CURRENT;
    case SeekFrom::End:
      return FILE_END;
    case SeekFrom::Start:
    default:
      return FILE_BEGIN;
  }
}

// One transfer moves at most what a DWORD counts; the callers go on with the rest.
DWORD TransferCount(std::size_t count) {
  return static_cast<DWORD>(std::min<std::size_t>(count, std::numeric_limits<DWORD>::max()));
}

bool IsDiskFile(HANDLE handle) { return GetFileType(handle) == FILE_TYPE_DISK; }

bool IsReadOnlyFile(const std::wstring& name) {
  const DWORD attributes = GetFileAttributesW(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

int LastError(HostCallKind call) { return HostErrorFromWindows(GetLastError(), call); }

constexpr DWORD READ_AND_WRITE = GENERIC_READ | GENERIC_WRITE;

// A file on a disk opened for reading and writing (or, asked so, reading only); anything
// else is refused (5).
int OpenDiskFile(const std::wstring& name, DWORD disposition, DWORD flags, HANDLE* opened,
                 DWORD access = READ_AND_WRITE) {
  HANDLE handle = CreateFileW(name.c_str(), access, SHARE_ALL, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL | flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastError(HostCallKind::Other);
  if (!IsDiskFile(handle)) {
    CloseHandle(handle);
    return ACCESS_DENIED;
  }
  *opened = handle;
  return 0;
}

bool SameFile(HANDLE one, HANDLE other) {
  BY_HANDLE_FILE_INFORMATION first;
  BY_HANDLE_FILE_INFORMATION second;
  return GetFileInformationByHandle(one, &first) && GetFileInformationByHandle(other, &second) &&
         IdentityOf(first) == IdentityOf(second);
}

// The file at the name itself, made when there is none: opened without following a link,
// so a link there (symbolic, a junction, a WSL link) is refused with 5 and neither it nor
// its target is touched, as on Linux. A file that a filter keeps is opened again through
// its filter, and must be the same file.
int OpenAtTheName(const std::wstring& name, HANDLE* opened) {
  HANDLE handle = nullptr;
  if (const int error = OpenDiskFile(name, OPEN_ALWAYS, FILE_FLAG_OPEN_REPARSE_POINT, &handle))
    return error;
  const ReparseKind kind = ReparseKindOf(handle);
  if (kind == ReparseKind::None) {
    *opened = handle;
    return 0;
  }
  if (kind == ReparseKind::Link) {
    CloseHandle(handle);
    return ACCESS_DENIED;
  }
  HANDLE filtered = nullptr;
  const int error = OpenDiskFile(name, OPEN_EXISTING, 0, &filtered);
  const bool same = error == 0 && SameFile(handle, filtered);
  CloseHandle(handle);
  if (error) return error;
  if (!same) {
    CloseHandle(filtered);
    return ACCESS_DENIED;
  }
  *opened = filtered;
  return 0;
}

// Cut to length 0 only once the handle is the file at the name. An existing file keeps
// its attributes, hidden and system among them (CREATE_ALWAYS would refuse such a file),
// as a cut file keeps its mode on Linux.
int CreateOrCutAtTheName(const std::wstring& name, HostHandle* file) {
  HANDLE handle = nullptr;
  if (const int error = OpenAtTheName(name, &handle)) return error;
  if (!SetEndOfFile(handle)) {
    const int error = LastError(HostCallKind::Write);
    CloseHandle(handle);
    return error;
  }
  *file = AsHostHandle(handle);
  return 0;
}

// A console read that returned nothing because Ctrl-C came.
bool ConsoleReadBrokenByCtrl(HANDLE handle) {
  return IsConsole(handle) && WaitForCtrl(CTRL_SETTLE_MS);
}
}  // namespace

int WindowsOpen(const char* path, OpenMode mode, HostHandle* file) {
  std::wstring name = WindowsPath(path);
  // As a library or a file to add or extract, a device (CON, AUX, COM1) would wait on a
  // port or the keyboard: devices are refused, by name before anything is opened, and by
  // the kind of handle for whatever else is no file on a disk.
  if (IsDeviceName(name)) return ACCESS_DENIED;
  // A stream is no file of its own, and writing one would hide bytes inside another file.
  if (NamesAStream(path)) return ACCESS_DENIED;
  // A name Windows would read as another is opened as the entry of exactly that name
  // where there is one; one that no name Windows takes leads to is refused.
  const ExactEntry exact = FindExactEntry(path);
  if (exact.Found == ExactEntry::Outcome::Unreachable) return ACCESS_DENIED;
  if (!exact.Path.empty()) name = exact.Path;
  // An entry written out under another file's short name would overwrite that file, one
  // the user never named: a file is cut only under its own name.
  if (mode == OpenMode::CreateOrCut && IsAliasOfAnother(path)) return ACCESS_DENIED;
  // Windows refuses to write a read-only file even to an administrator; Wine run by root
  // would write it, so the attribute is asked first.
  const bool reads = mode == OpenMode::ReadOnly;
  if (!reads && IsReadOnlyFile(name)) return ACCESS_DENIED;
  if (mode == OpenMode::CreateOrCut) return CreateOrCutAtTheName(name, file);
  HANDLE handle = nullptr;
  const DWORD access = reads ? GENERIC_READ : READ_AND_WRITE;
  if (const int error = OpenDiskFile(name, Disposition(mode), 0, &handle, access)) return error;
  *file = AsHostHandle(handle);
  return 0;
}

HostIo WindowsRead(HostHandle file, void* buffer, std::size_t count) {
  HANDLE handle = AsWindowsHandle(file);
  if (handle == nullptr) return {0, INVALID_HANDLE};
  DWORD done = 0;
  if (ReadFile(handle, buffer, TransferCount(count), &done, nullptr)) {
    if (done == 0 && count > 0 && ConsoleReadBrokenByCtrl(handle)) return {0, HOST_INTERRUPTED};
    return {done, 0};
  }
  const DWORD error = GetLastError();
  // A pipe whose writer has gone has ended, as a file ends.
  if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return {0, 0};
  if (done > 0) return {done, 0};
  return {0, HostErrorFromWindows(error, HostCallKind::Read)};
}

// ReadFile with the offset in an OVERLAPPED: on a handle opened for synchronous use the
// read still completes before it returns, and no other thread's position is touched.
HostIo WindowsReadAt(HostHandle file, void* buffer, std::size_t count, std::int64_t position) {
  HANDLE handle = AsWindowsHandle(file);
  if (handle == nullptr) return {0, INVALID_HANDLE};
  if (!IsDiskFile(handle)) return {0, GENERAL_FAILURE};
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(position) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(position) >> 32);
  DWORD done = 0;
  if (ReadFile(handle, buffer, TransferCount(count), &done, &at)) return {done, 0};
  const DWORD error = GetLastError();
  if (error == ERROR_HANDLE_EOF) return {0, 0};
  return {0, HostErrorFromWindows(error, HostCallKind::Read)};
}

HostIo WindowsWrite(HostHandle file, const void* buffer, std::size_t count) {
  HANDLE handle = AsWindowsHandle(file);
  if (handle == nullptr) return {0, INVALID_HANDLE};
  DWORD done = 0;
  if (WriteFile(handle, buffer, TransferCount(count), &done, nullptr) || done > 0) {
    return {done, 0};
  }
  const DWORD error = GetLastError();
  // A console write that Ctrl-C broke off may have shown part of its text without saying
  // how much: it counts as shown, so that no part of a line is shown twice.
  if (error == ERROR_OPERATION_ABORTED && IsConsole(handle)) return {TransferCount(count), 0};
  return {0, HostErrorFromWindows(error, HostCallKind::Write)};
}

int WindowsSeek(HostHandle file, std::int64_t offset, SeekFrom from, std::int64_t* position) {
  HANDLE handle = AsWindowsHandle(file);
  if (handle == nullptr) return INVALID_HANDLE;
  // A pipe or a device has no position; Windows would not say so.
  if (!IsDiskFile(handle)) return GENERAL_FAILURE;
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  LARGE_INTEGER reached;
  if (!SetFilePointerEx(handle, distance, &reached, MoveMethod(from))) {
    return LastError(HostCallKind::Other);
  }
  if (position) *position = reached.QuadPart;
  return 0;
}

int WindowsSize(HostHandle file, std::int64_t* size) {
  HANDLE handle = AsWindowsHandle(file);
  if (handle == nullptr) return INVALID_HANDLE;
  // A pipe or a console has no end to seek to: the call fails as a seek to the end of one
  // does on POSIX (162), so that the tool stops the same way on both hosts.
  if (!IsDiskFile(handle)) return GENERAL_FAILURE;
  LARGE_INTEGER length;
  if (!GetFileSizeEx(handle, &length)) return LastError(HostCallKind::Other);
  *size = length.QuadPart;
  return 0;
}

int WindowsIdentify(HostHandle file, FileIdentity* identity) {
  HANDLE handle = AsWindowsHandle(file);
  if (handle == nullptr) return INVALID_HANDLE;
  if (!IsDiskFile(handle)) {
    // A pipe or a console is no file that a name leads to: it gets an identity of its own
    // that no file on a volume has.
    *identity = {std::numeric_limits<std::uint64_t>::max(), static_cast<std::uint64_t>(file)};
    return 0;
  }
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(handle, &information)) return LastError(HostCallKind::Other);
  *identity = IdentityOf(information);
  return 0;
}

int WindowsClose(HostHandle file) {
  HANDLE handle = AsWindowsHandle(file);
  if (handle == nullptr) return INVALID_HANDLE;
  if (IsDirectoryLock(handle)) return CloseDirectoryLock(handle);
  if (IsUnpublished(handle)) return CloseUnpublished(handle);
  return CloseHandle(handle) ? 0 : LastError(HostCallKind::Other);
}

// Only a file on a disk is flushed: a flush of a pipe would wait for its reader.
int WindowsSync(HostHandle file) {
  HANDLE handle = AsWindowsHandle(file);
  if (handle == nullptr) return INVALID_HANDLE;
  if (!IsDiskFile(handle)) return HOST_NOT_SUPPORTED;
  return FlushFileBuffers(handle) ? 0 : LastError(HostCallKind::Write);
}

// NTFS keeps its names in its own journal; a directory cannot be flushed as a file is.
int WindowsSyncDirectory(const char*) { return HOST_NOT_SUPPORTED; }

// Windows offers no copy between two open files' positions; the block copy serves.
HostIo WindowsCopyRange(HostHandle, HostHandle, std::size_t) { return {0, HOST_NOT_SUPPORTED}; }

HostHandle WindowsStandard(StandardStream stream) {
  // Standard error is not held: zdrtool writes nothing there.
  if (stream == StandardStream::Error) return AsHostHandle(GetStdHandle(STD_ERROR_HANDLE));
  if (!standardHeld) {
    return AsHostHandle(
        GetStdHandle(stream == StandardStream::Input ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE));
  }
  return stream == StandardStream::Input ? standardInput : standardOutput;
}

bool WindowsIsTerminal(HostHandle handle) {
  HANDLE windowsHandle = AsWindowsHandle(handle);
  // NUL is a character device too, but no console.
  return windowsHandle != nullptr && GetFileType(windowsHandle) == FILE_TYPE_CHAR &&
         IsConsole(windowsHandle);
}

void WindowsPrepare() {
  // A drive that is not ready fails the call at once instead of asking the user.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  // The standard handles as the process got them; a missing one stays invalid (6).
  standardInput = AsHostHandle(GetStdHandle(STD_INPUT_HANDLE));
  standardOutput = AsHostHandle(GetStdHandle(STD_OUTPUT_HANDLE));
  standardHeld = true;
  InstallCtrlHandling();
}

void WindowsExit(int status) { ExitProcess(static_cast<UINT>(status)); }

namespace {
constexpr HostCalls WINDOWS_HOST_CALLS = {
    .Open = WindowsOpen,
    .Read = WindowsRead,
    .ReadAt = WindowsReadAt,
    .Write = WindowsWrite,
    .Seek = WindowsSeek,
    .Size = WindowsSize,
    .Identify = WindowsIdentify,
    .Close = WindowsClose,
    .Stat = WindowsStat,
    .ReadLink = NameIsNoLink,
    .OpenScan = WindowsOpenScan,
    .NextEntry = WindowsNextEntry,
    .CloseScan = WindowsCloseScan,
    .Lock = WindowsLock,
    .Unlock = WindowsUnlock,
    .OpenDirectory = WindowsOpenDirectory,
    .CreateUnpublished = WindowsCreateUnpublished,
    .Publish = WindowsPublish,
    .PublishOver = WindowsPublishOver,
    .Sync = WindowsSync,
    .SyncDirectory = WindowsSyncDirectory,
    .CopyRange = WindowsCopyRange,
    .Standard = WindowsStandard,
    .IsTerminal = WindowsIsTerminal,
    .TerminalReadingOf = WindowsTerminalReadingOf,
    .WaitReadable = WindowsWaitReadable,
    .WaitWritable = WindowsWaitWritable,
    .Pause = WindowsPause,
    .CommandTail = WindowsCommandTail,
    .Prepare = WindowsPrepare,
    .InterruptPending = WindowsInterruptPending,
    .Exit = WindowsExit,
};
}  // namespace

HostCalls Host = WINDOWS_HOST_CALLS;

void RestoreHostDefaults() { Host = WINDOWS_HOST_CALLS; }
