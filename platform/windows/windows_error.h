// What a failed Win32 call becomes at the host seam: a DOS error number, or one of the
// seam's own outcomes (a full disk, Ctrl-C, a call not offered here).
#pragma once

#include <cstdint>

// The kind of call that failed: a device error reads as a read or write fault only for
// a transfer, and a lock the file system does not keep is no failure.
enum class WindowsCall { Read, Write, Lock, Other };

// `error` is GetLastError()'s value after the failed call.
int HostErrorFromWindows(std::uint32_t error, WindowsCall call);
