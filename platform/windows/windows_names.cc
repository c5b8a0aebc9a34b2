// What a name leads to, and directory scans, on Windows. A name's kind and identity come
// from a handle opened with no access to the data, which Windows grants even for a file
// that another process holds open without sharing it.
#include <windows.h>

#include <new>
#include <string>

#include "platform/dos_error.h"
#include "platform/host.h"
#include "platform/windows/windows_calls.h"
#include "platform/windows/windows_error.h"
#include "platform/windows/windows_exact_name.h"
#include "platform/windows/windows_handle.h"
#include "platform/windows/windows_link.h"
#include "platform/windows/windows_path.h"
#include "platform/windows/windows_stand_in.h"

namespace {
// ERROR_NO_SUCH_DEVICE, which the mingw-w64 headers lack: what opening a Unix socket gives
// under Wine, where a Linux directory can hold one.
constexpr DWORD NO_SUCH_DEVICE = 433;

// Errors that mean the name leads nowhere.
bool IsMissing(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
      return true;
    default:
      return false;
  }
}

int Describe(HANDLE handle, bool followLinks, NameInfo* info) {
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    *info = {NameKind::Other, {}};
    return 0;
  }
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(handle, &information)) {
    return HostErrorFromWindows(GetLastError(), HostCallKind::Other);
  }
  info->Identity = IdentityOf(information);
  if (!followLinks && ReparseKindOf(handle) == ReparseKind::Link) {
    info->Kind = NameKind::Other;
  } else if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    info->Kind = NameKind::Directory;
  } else {
    info->Kind = NameKind::Regular;
  }
  return 0;
}

// One scan: FindFirstFileW hands over the first entry with the search itself, so it waits
// here for the first NextEntry.
struct DirectoryScan {
  HANDLE Search = INVALID_HANDLE_VALUE;  // none: the directory has no entries at all
  WIN32_FIND_DATAW Entry;
  bool EntryWaiting = false;
};

bool IsDirectory(const std::wstring& name) {
  const DWORD attributes = GetFileAttributesW(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::wstring EveryEntryOf(const std::wstring& directory) {
  if (directory.empty()) return L"*";
  const wchar_t last = directory.back();
  return directory + (last == L'\\' || last == L':' ? L"*" : L"\\*");
}
}  // namespace

int WindowsStat(const char* path, bool followLinks, NameInfo* info) {
  std::wstring name = WindowsPath(path);
  if (IsDeviceName(name)) {
    *info = {NameKind::Other, {}};
    return 0;
  }
  const ExactEntry exact = FindExactEntry(path);
  if (exact.Found == ExactEntry::Outcome::Unreachable) {
    // It is there, and no call can open it: its kind is what a directory scan tells,
    // and opening it will be refused.
    const bool directory = (exact.Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    *info = {directory ? NameKind::Directory : NameKind::Regular, {}};
    return 0;
  }
  if (!exact.Path.empty()) name = exact.Path;
  if (exact.Found != ExactEntry::Outcome::Reachable && NamesAStream(path)) {
    // No entry has that name; Windows would read a stream of another file.
    *info = {NameKind::Missing, {}};
    return 0;
  }
  // Backup semantics let a directory be opened too.
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  HANDLE handle = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, SHARE_ALL, nullptr, OPEN_EXISTING,
                              flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // Something is there that no call opens as a file (a socket): no file, as a FIFO is.
    if (error == NO_SUCH_DEVICE) {
      *info = {NameKind::Other, {}};
      return 0;
    }
    if (!IsMissing(error)) return HostErrorFromWindows(error, HostCallKind::Other);
    *info = {NameKind::Missing, {}};
    return 0;
  }
  const int result = Describe(handle, followLinks, info);
  CloseHandle(handle);
  return result;
}

int WindowsOpenScan(const char* directory, HostHandle* scan) {
  const std::wstring name = ExactWindowsPath(directory);
  auto* opened = new (std::nothrow) DirectoryScan;
  if (opened == nullptr) return GENERAL_FAILURE;
  opened->Search = FindFirstFileW(EveryEntryOf(name).c_str(), &opened->Entry);
  if (opened->Search != INVALID_HANDLE_VALUE) {
    opened->EntryWaiting = true;
  } else {
    const DWORD error = GetLastError();
    const bool directory = IsDirectory(name);
    // A drive's root may have no entries at all: then "*" finds nothing.
    if (error != ERROR_FILE_NOT_FOUND || !directory) {
      delete opened;
      // No directory of that name, however Windows words it (Wine says "invalid name"
      // for a file's name): DOS's path not found.
      return HostErrorFromWindows(!directory && IsMissing(error) ? ERROR_PATH_NOT_FOUND : error,
                                  HostCallKind::Other);
    }
  }
  *scan = reinterpret_cast<HostHandle>(opened);
  return 0;
}

int WindowsNextEntry(HostHandle scan, std::string* name) {
  auto* scanning = reinterpret_cast<DirectoryScan*>(scan);
  if (scanning == nullptr || scan == NO_HOST_HANDLE) return INVALID_HANDLE;
  // Another run's new library, seen before it has its name, is passed by: it is gone or
  // renamed by the time it would be opened.
  do {
    if (!scanning->EntryWaiting) {
      if (scanning->Search == INVALID_HANDLE_VALUE) return HOST_NO_MORE_ENTRIES;
      if (!FindNextFileW(scanning->Search, &scanning->Entry)) {
        return HostErrorFromWindows(GetLastError(), HostCallKind::Other);
      }
    }
    scanning->EntryWaiting = false;
  } while (IsStandInName(scanning->Entry.cFileName));
  *name = ToolName(scanning->Entry.cFileName, scanning->Entry.cAlternateFileName);
  return 0;
}

void WindowsCloseScan(HostHandle scan) {
  auto* scanning = reinterpret_cast<DirectoryScan*>(scan);
  if (scanning == nullptr || scan == NO_HOST_HANDLE) return;
  if (scanning->Search != INVALID_HANDLE_VALUE) FindClose(scanning->Search);
  delete scanning;
}
