// The directory lock on Windows: a named mutex for each directory, named after the
// directory's volume and file number, so every spelling of it (letter case, short name)
// meets the one mutex. Windows keeps no byte-range lock on a directory, and a share-mode
// lock on it would make other programs' searches or renames there fail; a mutex excludes
// only another run of the tool, and the system lets it go when its holder ends, however.
#include <windows.h>

#include <cwchar>
#include <mutex>

#include "platform/dos_error.h"
#include "platform/host.h"
#include "platform/windows/windows_calls.h"
#include "platform/windows/windows_error.h"
#include "platform/windows/windows_exact_name.h"
#include "platform/windows/windows_handle.h"

namespace {
// The mutexes OpenDirectory handed out, so that Lock, Unlock and Close know them from
// files. A run holds one at a time; a few more leave room for the tests' threads.
constexpr int MOST_HELD = 8;
HANDLE held[MOST_HELD] = {};
std::mutex heldGuard;

bool Remember(HANDLE mutex) {
  const std::lock_guard<std::mutex> guard(heldGuard);
  for (HANDLE& slot : held) {
    if (slot != nullptr) continue;
    slot = mutex;
    return true;
  }
  return false;
}

// The identity of the directory as its mutex's name: 0, or why it has none.
DWORD MutexName(const char* directory, wchar_t (&name)[96]) {
  HANDLE handle = CreateFileW(ExactWindowsPath(directory).c_str(), FILE_READ_ATTRIBUTES, SHARE_ALL,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return GetLastError();
  BY_HANDLE_FILE_INFORMATION information;
  const bool known = GetFileInformationByHandle(handle, &information) != FALSE;
  CloseHandle(handle);
  if (!known) return ERROR_NOT_SUPPORTED;
  const FileIdentity identity = IdentityOf(information);
  // Global: runs in other sessions (a service, another user at the same machine) meet it.
  const int written = std::swprintf(name, 96, L"Global\\zdrtool-directory-%llx-%llx",
                                    static_cast<unsigned long long>(identity.Device),
                                    static_cast<unsigned long long>(identity.File));
  return written > 0 ? 0 : ERROR_NOT_SUPPORTED;
}
}  // namespace

bool IsDirectoryLock(HANDLE handle) {
  const std::lock_guard<std::mutex> guard(heldGuard);
  for (HANDLE slot : held)
    if (slot == handle) return true;
  return false;
}

// A directory that cannot be opened is left to the make that follows, which reports it;
// one whose mutex cannot be made (another user's, whose rights exclude this one) goes
// without the lock, as before.
int WindowsOpenDirectory(const char* directory, HostHandle* handle) {
  wchar_t name[96];
  if (MutexName(directory, name) != 0) return HOST_NOT_SUPPORTED;
  HANDLE mutex = CreateMutexW(nullptr, FALSE, name);
  if (mutex == nullptr) return HOST_NOT_SUPPORTED;
  if (!Remember(mutex)) {
    CloseHandle(mutex);
    return HOST_NOT_SUPPORTED;
  }
  *handle = AsHostHandle(mutex);
  return 0;
}

// Tried once; a mutex whose holder ended without letting go is granted, as a lock whose
// holder is killed is.
int LockDirectory(HANDLE mutex) {
  switch (WaitForSingleObject(mutex, 0)) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED:
      return 0;
    case WAIT_TIMEOUT:
      return HOST_LOCK_BUSY;
    default:
      return HostErrorFromWindows(GetLastError(), HostCallKind::Lock);
  }
}

// Letting go of a mutex this thread does not hold is no failure.
int UnlockDirectory(HANDLE mutex) {
  ReleaseMutex(mutex);
  return 0;
}

// A mutex outlives its last handle's close while its thread holds it: it is let go first.
int CloseDirectoryLock(HANDLE mutex) {
  ReleaseMutex(mutex);
  {
    const std::lock_guard<std::mutex> guard(heldGuard);
    for (HANDLE& slot : held)
      if (slot == mutex) slot = nullptr;
  }
  return CloseHandle(mutex) ? 0 : HostErrorFromWindows(GetLastError(), HostCallKind::Other);
}
