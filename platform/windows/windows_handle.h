// Win32 handles as the host seam's HostHandle, and back.
#pragma once

#include <windows.h>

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
