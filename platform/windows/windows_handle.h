// Win32 handles as the host seam's HostHandle, and back, and what the Windows host asks
// of every handle: how files are shared, whether it is a console, which file it is.
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/host.h"

inline HostHandle AsHostHandle(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return NO_HOST_HANDLE;
  return reinterpret_cast<HostHandle>(handle);
}

// nullptr for NO_HOST_HANDLE (and a null handle): the caller reports an invalid handle
// (6) without asking Windows, which would take -1 for the current process.
inline HANDLE AsWindowsHandle(HostHandle handle) {
  if (handle == NO_HOST_HANDLE || handle == 0) return nullptr;
  return reinterpret_cast<HANDLE>(handle);
}

// Files are shared with everyone, as DOS shared them.
inline constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

inline bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != FALSE;
}

// Which file on which volume the information describes.
inline FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& information) {
  return {
      information.dwVolumeSerialNumber,
      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}
