// Files that appear whole (CreateUnpublished, Publish, PublishOver on Windows): made in
// their directory under a stand-in name that no other process can guess, filled and
// locked, then renamed to their name by handle. Two handles serve each such file: the
// one the tool reads, writes and locks, with no delete access, and a second one with
// delete access alone, which deletes the file should the run fail or be killed before it
// has its name, and renames it. The second is closed once the file has its name, so
// that other programs open the file as they open any other while the run holds it: a
// handle with delete access refuses every program that does not share deletion (the C
// runtime's fopen and std::ifstream do not).
#include <windows.h>

#include <algorithm>
#include <mutex>
#include <string>

#include "platform/dos_error.h"
#include "platform/host.h"
#include "platform/windows/windows_calls.h"
#include "platform/windows/windows_error.h"
#include "platform/windows/windows_exact_name.h"
#include "platform/windows/windows_handle.h"
#include "platform/windows/windows_path.h"
#include "platform/windows/windows_stand_in.h"

namespace {
// Tries this many stand-in names, each new, before the caller makes the file the plain way;
// a name is taken only by chance, so the first is all but always free.
constexpr int STAND_IN_TRIES = 8;

// The rename that replaces a name other handles hold open: by the POSIX rules, which
// Windows 10 (1709) and later offer on NTFS, so that the old file stays with those that
// opened it. Windows' headers name these only for builds that target that version.
constexpr auto RENAME_INFO_EX = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);  // FileRenameInfoEx
constexpr DWORD RENAME_REPLACE_IF_EXISTS = 0x1;
constexpr DWORD RENAME_POSIX_SEMANTICS = 0x2;

// The files not yet given their name, each with its handle that may delete it. A run
// makes one at a time; a few more leave room for the facade's threads.
struct Unpublished {
  HANDLE File = nullptr;
  HANDLE Deleter = nullptr;
};
constexpr int MOST_UNPUBLISHED = 16;
Unpublished unpublished[MOST_UNPUBLISHED] = {};
std::mutex unpublishedGuard;

bool Remember(HANDLE file, HANDLE deleter) {
  const std::lock_guard<std::mutex> guard(unpublishedGuard);
  for (Unpublished& slot : unpublished) {
    if (slot.File != nullptr) continue;
    slot = {file, deleter};
    return true;
  }
  return false;
}

// The deleting handle of an unpublished file; nullptr for any other handle.
HANDLE DeleterOf(HANDLE file) {
  const std::lock_guard<std::mutex> guard(unpublishedGuard);
  for (const Unpublished& slot : unpublished)
    if (slot.File == file) return slot.Deleter;
  return nullptr;
}

// Forgets the file, handing back its deleting handle for the caller to close.
HANDLE Forget(HANDLE file) {
  const std::lock_guard<std::mutex> guard(unpublishedGuard);
  for (Unpublished& slot : unpublished) {
    if (slot.File != file) continue;
    HANDLE deleter = slot.Deleter;
    slot = {};
    return deleter;
  }
  return nullptr;
}

// Whether a file made for a name it did not get is deleted when its last handle is closed.
bool DeleteOnClose(HANDLE deleter, bool deleted) {
  FILE_DISPOSITION_INFO dispose = {};
  dispose.DeleteFile = deleted ? TRUE : FALSE;
  return SetFileInformationByHandle(deleter, FileDispositionInfo, &dispose, sizeof dispose) != 0;
}

void Discard(HANDLE deleter) { DeleteOnClose(deleter, true); }

// The deleting handle, opened through the file's own handle (never by its name, which
// another program could have given to another file meanwhile), set to delete the file
// once every handle is closed. Without it a killed run would leave the file behind.
HANDLE DeleterFor(HANDLE file) {
  HANDLE deleter = ReOpenFile(file, DELETE, SHARE_ALL, 0);
  if (deleter == INVALID_HANDLE_VALUE) return nullptr;
  if (DeleteOnClose(deleter, true)) return deleter;
  CloseHandle(deleter);
  return nullptr;
}

// A new file under a fresh stand-in name in `where`: ERROR_FILE_EXISTS when that name
// is taken, 0 with the file's handle, or why the file could not be made.
DWORD MakeStandIn(const std::wstring& where, HANDLE* file, std::wstring* path) {
  std::wstring name;
  if (!StandInName(&name)) return ERROR_NOT_SUPPORTED;
  *path = InWindowsDirectory(where, name);
  HANDLE handle = CreateFileW(path->c_str(), GENERIC_READ | GENERIC_WRITE, SHARE_ALL, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_ALREADY_EXISTS ? ERROR_FILE_EXISTS : error;
  }
  *file = handle;
  return 0;
}

// The name as Windows' rename takes it: a whole path. Empty when it has none.
std::wstring RenameTarget(const std::wstring& given) {
  std::wstring target(MAX_PATH * 4, L'\0');
  // A \\?\ path is whole as it stands; the full-path call would drop a trailing dot in it.
  const DWORD length = given.starts_with(L"\\\\?\\") && given.size() < target.size()
                           ? static_cast<DWORD>(given.copy(target.data(), given.size()))
                           : GetFullPathNameW(given.c_str(), static_cast<DWORD>(target.size()),
                                              target.data(), nullptr);
  if (length == 0 || length >= target.size()) return {};
  target.resize(length);
  return target;
}

// Renames the file by its deleting handle; `replace`: in place of a file there, which the
// handles others hold on it keep.
bool RenameTo(HANDLE deleter, const std::wstring& target, bool replace) {
  const std::size_t nameBytes = target.size() * sizeof(wchar_t);
  std::string buffer(sizeof(FILE_RENAME_INFO) + nameBytes, '\0');
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  // ReplaceIfExists is the first byte of the flags word the POSIX rename reads.
  const DWORD flags = replace ? RENAME_REPLACE_IF_EXISTS | RENAME_POSIX_SEMANTICS : 0;
  std::copy_n(reinterpret_cast<const char*>(&flags), sizeof flags, buffer.data());
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(nameBytes);
  std::copy(target.begin(), target.end(), rename->FileName);
  return SetFileInformationByHandle(deleter, replace ? RENAME_INFO_EX : FileRenameInfo, rename,
                                    static_cast<DWORD>(buffer.size())) != 0;
}

// What a refused rename tells the caller. A Windows or a file system without the POSIX
// rename does not know it (invalid parameter, the class unknown); the rename by the old
// rules is no way out, as it is refused while any handle holds the old file, the
// replacing run's own among them.
int RenameRefusal(DWORD error) {
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return HOST_NAME_TAKEN;
  if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_PARAMETER ||
      error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SAME_DEVICE ||
      error == ERROR_CALL_NOT_IMPLEMENTED)
    return HOST_NOT_SUPPORTED;
  return HostErrorFromWindows(error, HostCallKind::Other);
}

// Gives the file its name; a file that does not get it is deleted with its handle.
int Publish(HostHandle file, const char* path, bool replace) {
  HANDLE handle = AsWindowsHandle(file);
  HANDLE deleter = DeleterOf(handle);
  if (deleter == nullptr) return HOST_NOT_SUPPORTED;  // no file CreateUnpublished made
  const std::wstring given = ExactWindowsPath(path);
  const std::wstring target = RenameTarget(given);
  const bool refused = IsDeviceName(given) || NamesAStream(path);
  if (refused || target.empty()) {
    Discard(deleter);
    return refused ? ACCESS_DENIED : HOST_NOT_SUPPORTED;
  }
  // The file keeps its name once it has it; one that would still be deleted on close is
  // not given the name, and the caller makes the file the plain way.
  if (!DeleteOnClose(deleter, false)) {
    Discard(deleter);
    return HOST_NOT_SUPPORTED;
  }
  if (!RenameTo(deleter, target, replace)) {
    const DWORD error = GetLastError();
    Discard(deleter);
    return RenameRefusal(error);
  }
  CloseHandle(Forget(handle));
  return 0;
}
}  // namespace

int WindowsCreateUnpublished(const char* directory, HostHandle* file) {
  const std::wstring where = ExactWindowsPath(directory);
  // A device's name (\\.\NAME) leads to no directory; the plain create refuses it.
  if (IsDeviceName(where)) return ACCESS_DENIED;
  for (int tried = 0; tried < STAND_IN_TRIES; ++tried) {
    HANDLE handle = nullptr;
    std::wstring path;
    const DWORD error = MakeStandIn(where, &handle, &path);
    if (error == ERROR_FILE_EXISTS) continue;
    if (error == ERROR_NOT_SUPPORTED) return HOST_NOT_SUPPORTED;
    if (error != 0) return HostErrorFromWindows(error, HostCallKind::Other);
    HANDLE deleter = DeleterFor(handle);
    if (deleter == nullptr || !Remember(handle, deleter)) {
      // Without it the file could not be deleted or renamed: made the plain way.
      if (deleter != nullptr) CloseHandle(deleter);
      CloseHandle(handle);
      DeleteFileW(path.c_str());
      return HOST_NOT_SUPPORTED;
    }
    *file = AsHostHandle(handle);
    return 0;
  }
  return HOST_NOT_SUPPORTED;
}

int WindowsPublish(HostHandle file, const char* path) { return Publish(file, path, false); }

// A file made here inherits its directory's access rules, as the old one did unless it was
// given rules of its own, which the new one does not get.
int WindowsPublishOver(HostHandle file, const char* path) { return Publish(file, path, true); }

bool IsUnpublished(HANDLE file) { return DeleterOf(file) != nullptr; }

// The file's own handle first: the file goes with the last of its handles.
int CloseUnpublished(HANDLE file) {
  HANDLE deleter = Forget(file);
  const bool closed = CloseHandle(file) != FALSE;
  const int error = closed ? 0 : HostErrorFromWindows(GetLastError(), HostCallKind::Other);
  if (deleter != nullptr) CloseHandle(deleter);
  return error;
}
