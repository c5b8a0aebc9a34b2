// What a failed Win32 call becomes at the host seam: a DOS error number, or one of the
// seam's own outcomes (a full disk, Ctrl-C, a call not offered here).
#pragma once

#include <cstdint>

#include "platform/host_call_kind.h"

// `error` is GetLastError()'s value after the failed call.
int HostErrorFromWindows(std::uint32_t error, HostCallKind call);
